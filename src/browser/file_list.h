#pragma once
// The list of the current directory: its subdirectories first, then its MDX songs, with
// the selection and the first row shown. Only ScanDirectory writes the entries.
#include <cstdint>

namespace zovi::program {
struct Program;
}

namespace zovi::browser {

constexpr uint8_t DE_DIR = 0x01;  // a directory, or one of the two pseudo entries

constexpr int kFileListPlaces = 600;
constexpr int kDirNameSize = 13;      // 8.3 name and its NUL
constexpr int kLeftDirPathSize = 65;  // backslash, 63 characters of path, NUL

// Texts of the pseudo entries; a DOS name never holds "<".
constexpr const char kUpDirName[] = "UP_DIR<";
constexpr const char kNoFileName[] = "NoFile<";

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

// Rebuilds the list from the current directory of the current drive, sorts it (unless
// option -n), puts the cursor on the directory last left if it is listed, and draws it.
void ScanDirectory(program::Program& prog);

// Orders entries 0 to count - 1 by name bytes, then puts the directories before the songs.
// An inconsistent list ends the program with exit status 6.
void SortFileList(program::Program& prog);

}  // namespace zovi::browser
