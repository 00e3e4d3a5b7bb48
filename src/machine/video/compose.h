#pragma once
// The picture the PC-98 shows, 640 x 400 dots:
//   1. graphics: the palette colour of every dot of the displayed bank, black while the
//      graphics display is off;
//   2. text on top: an 8 x 16 cell pattern (20-line mode: 20 dot lines a row, the pattern on
//      lines 2-17), secret (attribute bit 0 clear) and the off phase of blink blank it,
//      reverse inverts it, underline sets the cell's bottom line, vertical line its leftmost
//      column; set dots take the fixed text colour of bits 5-7, clear dots let graphics
//      through;
//   3. the text cursor, when shown, inverts its cell in the on phase.
// Blink and cursor phase: a 1 s period, on for its first three quarters.
// The function-key row is ordinary text VRAM written by the console.
#include <cstdint>

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::video {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

// `rgb`: 640 x 400 words 0x00RRGGBB, row by row; `now`: machine time in samples.
void Compose(Machine& m, uint32_t* rgb, uint64_t now);

// Fixed text colours: 0x00RRGGBB of attribute bits 5-7 (blue 20h, red 40h, green 80h).
constexpr uint32_t TextColour(uint8_t attribute) {
  return ((attribute & 0x40) ? 0xFF0000u : 0) | ((attribute & 0x80) ? 0x00FF00u : 0) |
         ((attribute & 0x20) ? 0x0000FFu : 0);
}

}  // namespace zovi::machine::video

namespace zovi::machine {
using video::Compose;
}
