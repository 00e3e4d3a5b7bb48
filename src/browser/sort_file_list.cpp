// Sorting the directory list: name order by unsigned bytes, then directories first.
#include <algorithm>
#include <cstring>

#include "browser/file_list.h"
#include "program/program.h"
#include "program/shutdown.h"

namespace zovi::browser {
namespace {

// Sorts before every DOS name, so "UP_DIR<" stays first whatever the other names are.
constexpr char kUpDirSortKey[] = "\x01\x01";

// Byte order up to the NUL, unsigned: a name that begins a longer one sorts first.
bool NameBefore(const DirEntry& a, const DirEntry& b) {
  return std::strcmp(a.name, b.name) < 0;  // strcmp compares as unsigned char
}

bool IsDir(const DirEntry& e) {
  return (e.flags & DE_DIR) != 0;
}

}  // namespace

void SortFileList(program::Program& prog) {
  FileList& list = prog.fileList;
  DirEntry* first = list.entries;
  DirEntry* last = list.entries + list.count;
  if (std::strcmp(first->name, kNoFileName) == 0) return;

  const bool upDir = std::strcmp(first->name, kUpDirName) == 0;
  if (upDir) std::memcpy(first->name, kUpDirSortKey, sizeof kUpDirSortKey);

  std::sort(first, last, NameBefore);

  if (upDir) {
    if (std::strcmp(first->name, kUpDirSortKey) != 0) {
      program::Shutdown(prog, program::kExitList);
      return;
    }
    std::memcpy(first->name, kUpDirName, sizeof kUpDirName);
  }
  std::stable_partition(first, last, IsDir);
}

}  // namespace zovi::browser
