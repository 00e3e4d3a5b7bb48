// Entering, leaving and jumping to the root of directories.
#include "browser/navigation.h"

#include <cstring>

#include "browser/file_list.h"
#include "platform/dos.h"
#include "program/program.h"

namespace zovi::browser {
namespace {

constexpr int kCurDirSize = 64;  // what DOS function 47h fills

void ForgetLeftDirectory(program::Program& prog) {
  prog.leftDirPath[0] = '\\';
  prog.leftDirPath[1] = '\0';
}

// True in the root directory, where DOS reports an empty path.
bool AtRoot(program::Program& prog) {
  char path[kCurDirSize] = {};
  platform::DosGetCurDir(prog.platform, 0, path);
  return path[0] == '\0';
}

}  // namespace

void EnterSelected(program::Program& prog) {
  const DirEntry& e = prog.fileList.entries[prog.fileList.cursor];
  if (std::strcmp(e.name, kNoFileName) == 0) return;
  if (std::strcmp(e.name, kUpDirName) == 0) {
    GoToParent(prog);
    return;
  }
  ForgetLeftDirectory(prog);
  char name[kDirNameSize];
  std::memcpy(name, e.name, sizeof name);
  platform::DosChDir(prog.platform, name);  // a directory gone since the scan: rescan anyway
  ScanDirectory(prog);
}

void GoToParent(program::Program& prog) {
  if (AtRoot(prog)) return;
  prog.leftDirPath[0] = '\\';
  platform::DosGetCurDir(prog.platform, 0, prog.leftDirPath + 1);
  platform::DosChDir(prog.platform, "..");
  ScanDirectory(prog);
}

void GoToRoot(program::Program& prog) {
  if (AtRoot(prog)) return;
  ForgetLeftDirectory(prog);
  platform::DosChDir(prog.platform, "\\");
  ScanDirectory(prog);
}

}  // namespace zovi::browser
