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
//
// A text row is worked out again only when its dots or the palette changed since the last
// frame: while a song plays only the rows of the keyboards and the spectrum do.
#include <array>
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

class GraphicsLayer {
 public:
  GraphicsLayer(const SmallGlyphs& glyphs, BlockStyle style) : glyphs_(glyphs), style_(style) {}

  // kColumns x rows entries, row by row.
  const std::vector<GraphicsCell>& Cells(const machine::Graphics& g, int rows);

 private:
  void MakeRow(const machine::Graphics& g, const std::array<const uint8_t*, 4>& planes, int row,
               int height);

  const SmallGlyphs& glyphs_;
  BlockStyle style_;
  std::vector<GraphicsCell> cells_;
  std::vector<uint8_t> seen_;  // the four planes the cells were made from
  std::array<uint32_t, 16> palette_{};
  bool shown_ = false;
};

}  // namespace zovi::host::tty
