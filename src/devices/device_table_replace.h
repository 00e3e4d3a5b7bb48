#pragma once
// Writing the device table file whole. The new file is written beside the old one under a
// name of its own, committed to the disk, and renamed over the old one in one step: whatever
// happens on the way (a full disk, a write-protected disk, the program killed), "zado.mdv"
// is the old file or the new one, never a part of either. A failed attempt leaves no file of
// its own behind.
#include <cstddef>

#include "program/program.h"

namespace zovi::devices {

constexpr const char kDeviceTableTemp[] = "zado.$$$";

// Makes "zado.mdv" of the current directory hold exactly `count` bytes of `data`: 0, or -1
// with the old file, or no file, left as it was.
int ReplaceDeviceTable(program::Program& p, const void* data, size_t count);

}  // namespace zovi::devices
