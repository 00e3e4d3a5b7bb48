#pragma once
// The song file zovi-render is given, read only when it can be an MDX song: a regular file
// of at most kMaxSongBytes. It is opened without blocking and checked on the opened
// descriptor, so a FIFO, a device or a folder is refused before anything is read, and a
// file swapped in after the check cannot be read in its place.
#include <cstdint>
#include <string>
#include <vector>

namespace zovi::tools {

// An MDX is sent to the driver in one block of a 16-bit length.
inline constexpr size_t kMaxSongBytes = 0xFFFF;

// Fills `bytes` with the whole file; false with a one-line reason ("not a regular file",
// "larger than 64 KB", or the system's reason) when it is refused or cannot be read.
bool ReadSongInput(const std::string& path, std::vector<uint8_t>& bytes, std::string* reason);

}  // namespace zovi::tools
