#pragma once
// One host directory as DOS sees it: every entry with its DOS name, attribute byte, size
// and time stamp. Entries are in the byte order of their host names. Only regular files and
// directories are listed; a symbolic link counts as what it points to, and one that leads
// outside the drive's host root (or nowhere) is not listed at all. The folder and its links
// are reached inside the drive as every DOS call reaches its files (inside_drive.h).
#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos/short_name.h"

namespace zovi::machine::dos {

// DOS attribute bits.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct HostEntry {
  std::string hostName;
  std::string dosName;  // Shift-JIS 8.3, upper case
  uint8_t attr = 0;
  uint32_t size = 0;  // clamped to 32 bits
  uint16_t time = 0;  // DOS packed time: hours << 11 | minutes << 5 | seconds / 2
  uint16_t date = 0;  // DOS packed date: (year - 1980) << 9 | month << 5 | day
};

// Sets the DOS time stamp of `e` from a host time (local time, clamped to 1980-2107).
void SetStamp(int64_t seconds, HostEntry* e);

// True when a host path lies at or below `root` (both canonical).
bool IsInside(const std::string& path, const std::string& root);

// Lists `dir`; `root` is the canonical host root of its drive. False when the directory
// cannot be read or is not reached inside the drive.
bool ListHostDirectory(const std::string& dir, const std::string& root, SjisConverter& conv,
                       std::vector<HostEntry>* entries);

// The entry whose DOS name equals `dosName` (already upper case), or nullptr.
const HostEntry* FindEntry(const std::vector<HostEntry>& entries, const std::string& dosName);

// A host directory DOS cannot write into (no write permission bits, or not writable by
// this process); checked on the mode bits too, so it holds for a privileged process.
bool IsReadOnlyDirectory(const std::string& dir);
// A drive root that can be listed and entered.
bool IsReadableDirectory(const std::string& dir);

}  // namespace zovi::machine::dos
