#pragma once
// Building the list of the current directory (the record is program/file_list.h); only
// ScanDirectory writes the entries.
#include "program/file_list.h"

namespace zovi::program {
struct Program;
}

namespace zovi::browser {

using program::DE_DIR;
using program::DirEntry;
using program::FileList;
using program::kDirNameSize;
using program::kFileListPlaces;

// Texts of the pseudo entries; a DOS name never holds "<".
constexpr const char kUpDirName[] = "UP_DIR<";
constexpr const char kNoFileName[] = "NoFile<";

// Rebuilds the list from the current directory of the current drive, sorts it (unless
// option -n), puts the cursor on the directory last left if it is listed, and draws it.
void ScanDirectory(program::Program& prog);

// Orders entries 0 to count - 1 by name bytes, then puts the directories before the songs.
// An inconsistent list ends the program with exit status 6.
void SortFileList(program::Program& prog);

}  // namespace zovi::browser
