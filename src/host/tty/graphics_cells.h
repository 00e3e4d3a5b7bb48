#pragma once
// Graphics VRAM seen through text cells. A cell is 8 dots wide and 400 / rows dot lines
// high (16 in 25-line mode, 20 in 20-line mode). Each cell is, in this order:
//
// - text, where its dots show a glyph of the small font (small_glyphs.h): the character in
//   the ink's colour on the glyph's background, or, when the rest of the cell holds a mark
//   (a colour rare in the row, block_cells.h), on the mark's colour so that it is not lost;
// - blocks otherwise (block_cells.h).
//
// Every cell also carries the colour most of its dots show, the background for text of the
// text layer over it. All black while the graphics display is off.
#include <cstdint>
#include <vector>

#include "host/tty/block_cells.h"

namespace zovi::machine {
class Graphics;
}

namespace zovi::host::tty {

class SmallGlyphs;

struct GraphicsCell {
  char32_t ch = U' ';
  uint32_t fg = 0, bg = 0;  // 0x00RRGGBB
  uint32_t behindText = 0;
};

// kColumns x rows entries, row by row.
std::vector<GraphicsCell> GraphicsCells(const machine::Graphics& g, int rows,
                                        const SmallGlyphs& glyphs, BlockStyle style);

}  // namespace zovi::host::tty
