#pragma once
// The eight device lines in graphics VRAM, one per part A..H: "DEVICE=A  DEVICETYPE:[   OPM1]".
#include "program/program.h"

namespace zovi::devices {

// Draws the lines from AssignedDevices and DeviceTypeNames with SmallFont, at dot rows
// 64 + 24k from the left edge: the part letter and the name field in colour 6, the rest in
// colour 5. A character without a SmallFont glyph is drawn as a blank cell.
void DrawDeviceLines(program::Program& p);

}  // namespace zovi::devices
