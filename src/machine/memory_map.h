#pragma once
// Where things live in the 1 MB image.
//
//   0000:0000  interrupt vector table, 256 far pointers (offset word, then segment word)
//   0000:0400  BIOS work area, up to 0000:07FF (see bios_work_area.h)
//   0080:0000  MS-DOS kernel data: default DTA, environment block, lists of lists
//   0100:0000  resident programs loaded before the program (sound driver, EMS device
//              header, MXR), each in its own segment, up to 0FFF:FFFF
//   1000:0000  the program's image and the conventional-memory arena, up to 9FFF:000F
//   A000:0000  text VRAM, character codes (80 x 25 words, then the unused rest)
//   A200:0000  text VRAM, attributes (one word a cell, low byte used)
//   A800:0000  graphics plane 0 (blue),  32000 bytes
//   B000:0000  graphics plane 1 (red),   32000 bytes
//   B800:0000  graphics plane 2 (green), 32000 bytes
//   E000:0000  graphics plane 3 (intensity), 32000 bytes
//   F000:0000  BIOS ROM: entry points of the machine's own services (far code registry)
#include <cstdint>

namespace zovi::machine {

constexpr uint16_t kIvtSeg = 0x0000;
constexpr uint16_t kBiosDataSeg = 0x0040;
constexpr uint16_t kDosDataSeg = 0x0080;
constexpr uint16_t kResidentSeg = 0x0100;
constexpr uint16_t kResidentEndSeg = 0x1000;
constexpr uint16_t kProgramSeg = 0x1000;
constexpr uint16_t kArenaEndSeg = 0xA000;
constexpr uint16_t kTextCodeSeg = 0xA000;
constexpr uint16_t kTextAttrSeg = 0xA200;
constexpr uint16_t kPlaneSeg[4] = {0xA800, 0xB000, 0xB800, 0xE000};
constexpr uint32_t kPlaneBytes = 32000;  // 640 x 400 dots, 80 bytes a line
constexpr uint16_t kRomSeg = 0xF000;

}  // namespace zovi::machine
