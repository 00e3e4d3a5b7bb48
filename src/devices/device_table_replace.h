#pragma once
// Writing the device table file whole. The new file is written beside the old one under a
// name of its own, committed to the disk, and renamed over the old one in one step: whatever
// happens on the way (a full disk, a write-protected disk, the program killed), "zado.mdv"
// is the old file or the new one, never a part of either. A failed attempt leaves no file of
// its own behind.
//
// The name beside is made new by DOS's create new: never a file that was there, never
// through a link, always inside the drive, so no other file is written or renamed in its
// place. What a save cut short left under that name (our own file, or anything planted
// there) is deleted first by DOS delete, which takes the name itself: a link goes, what it
// points to stays. Where that cannot be done (a folder of the name, a read-only file), the
// save fails.
#include <cstddef>

#include "program/program.h"

namespace zovi::devices {

constexpr const char kDeviceTableTemp[] = "zado.$$$";

// Makes "zado.mdv" of the current directory hold exactly `count` bytes of `data`: 0, or -1
// with the old file, or no file, left as it was.
int ReplaceDeviceTable(program::Program& p, const void* data, size_t count);

}  // namespace zovi::devices
