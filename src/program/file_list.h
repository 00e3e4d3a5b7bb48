#pragma once
// The list of the current directory: its subdirectories first, then its MDX songs, with
// the selection and the first row shown. The browser builds it (browser/file_list.h).
#include <cstdint>

namespace zovi::program {

constexpr uint8_t DE_DIR = 0x01;  // a directory, or one of the two pseudo entries

constexpr int kFileListPlaces = 600;
constexpr int kDirNameSize = 13;      // 8.3 name and its NUL
constexpr int kLeftDirPathSize = 65;  // backslash, 63 characters of path, NUL

struct DirEntry {
  char name[kDirNameSize] = {};
  uint8_t flags = 0;
};

struct FileList {
  int16_t top = 0;          // first row shown; rows hold eight entries
  int16_t cursor = 0;       // index of the selected entry
  int16_t count = 0;        // entries found; "NoFile<" is not counted, "UP_DIR<" is
  int16_t highlighted = 0;  // entry the display last drew as selected
  DirEntry entries[kFileListPlaces];
};

}  // namespace zovi::program
