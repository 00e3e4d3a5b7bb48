// Reading the current directory into the list: directories in one search, songs in another.
#include "browser/file_list.h"

#include <cstring>

#include "browser/list_view.h"
#include "platform/dos.h"
#include "program/program.h"

namespace zovi::browser {
namespace {

constexpr uint8_t kAttrDirectory = 0x10;

bool Full(const FileList& list) {
  return list.count >= kFileListPlaces;
}

void Add(FileList& list, const char* name, uint8_t flags) {
  DirEntry& e = list.entries[list.count++];
  const size_t n = strnlen(name, kDirNameSize - 1);
  std::memcpy(e.name, name, n);
  e.name[n] = '\0';
  e.flags = flags;
}

// The first name of a subdirectory is "."; it stands for the way up. The root has none,
// and a file found first there is simply not taken.
void TakeFirstName(FileList& list, const platform::DosFindRecord& found) {
  if (found.name[0] == '.') {
    Add(list, kUpDirName, DE_DIR);
  } else if (found.attrib & kAttrDirectory) {
    Add(list, found.name, DE_DIR);
  }
}

void GatherDirectories(program::Program& prog) {
  FileList& list = prog.fileList;
  platform::DosFindRecord found;
  if (platform::DosFindFirst(prog.platform, "*.*", kAttrDirectory, found) != 0) return;
  TakeFirstName(list, found);
  while (!Full(list) && platform::DosFindNext(prog.platform, found) == 0) {
    if ((found.attrib & kAttrDirectory) && found.name[0] != '.') Add(list, found.name, DE_DIR);
  }
}

void GatherSongs(program::Program& prog) {
  FileList& list = prog.fileList;
  if (Full(list)) return;
  platform::DosFindRecord found;
  if (platform::DosFindFirst(prog.platform, "*.MDX", 0, found) != 0) return;
  Add(list, found.name, 0);
  while (!Full(list) && platform::DosFindNext(prog.platform, found) == 0) Add(list, found.name, 0);
}

// Puts the cursor on the directory last left towards its parent, showing it in the fifth
// list row when it lies beyond the first four.
void PlaceOnLeftDirectory(program::Program& prog) {
  FileList& list = prog.fileList;
  const char* lastSlash = std::strrchr(prog.leftDirPath, '\\');
  const char* component = lastSlash ? lastSlash + 1 : prog.leftDirPath;
  if (component[0] == '\0') return;
  for (int i = 0; i < list.count && (list.entries[i].flags & DE_DIR); ++i) {
    if (std::strcmp(list.entries[i].name, component) == 0) {
      list.cursor = static_cast<int16_t>(i);
      break;
    }
  }
  if (list.cursor >= 32) list.top = static_cast<int16_t>(list.cursor / 8 - 4);
}

}  // namespace

void ScanDirectory(program::Program& prog) {
  FileList& list = prog.fileList;
  list.count = 0;
  list.cursor = 0;
  list.top = 0;

  GatherDirectories(prog);
  GatherSongs(prog);

  if (list.count == 0) {
    std::memcpy(list.entries[0].name, kNoFileName, sizeof kNoFileName);
    list.entries[0].flags = DE_DIR;
  }
  if (list.count >= 1 && !(prog.runFlags & program::RF_NO_SORT)) SortFileList(prog);
  PlaceOnLeftDirectory(prog);
  DrawFileList(prog);
}

}  // namespace zovi::browser
