#pragma once
// Graphics VRAM seen through text cells: for each cell the palette index most of the dots
// of its upper half and of its lower half show (ties go to the lower index), and of the
// whole cell. A cell is 8 dots wide and 400 / rows dot lines high (16 in 25-line mode,
// 20 in 20-line mode). All black while the graphics display is off.
#include <cstdint>
#include <vector>

namespace zovi::machine {
class Graphics;
}

namespace zovi::host::tty {

struct CellColours {
  uint32_t top = 0, bottom = 0, whole = 0;  // 0x00RRGGBB
};

// kColumns x rows entries, row by row.
std::vector<CellColours> GraphicsCells(const machine::Graphics& g, int rows);

}  // namespace zovi::host::tty
