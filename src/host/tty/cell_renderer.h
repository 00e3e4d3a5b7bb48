#pragma once
// The PC-98 screen as terminal cells, derived from machine memory as the display would:
//
// - Text VRAM on top. A cell shows text when it shows its character (one with a shape: ANK
//   codes with a Unicode look-alike, JIS characters; not secret; not in the off phase of
//   blink), or it is reversed or underlined, which show on a blanked character too (a
//   secret reversed cell is a block of its colour, as the help box's frame is). Its
//   foreground is the fixed text colour of attribute bits 5-7 and its background the colour
//   most of the cell's graphics dots show; reverse swaps the two, as the glyph's clear dots
//   let graphics through. The cursor, in its on phase, reverses its cell too. An underlined
//   blank is the graphics cell underlined (the spectrum's frame lines), in the text colour
//   where that cell is one colour.
// - A full-width character takes two cells, as on the PC-98, so that nothing is left
//   standing in the second one:
//     a look-alike the terminal shows wide   the character in the left cell, 0 in the right
//     a narrow look-alike (← ↑ ↓ → ○ ┏ ...)  the character, then a space; a horizontal
//                                            line (─ ┅ ...) twice; another line drawing
//                                            character whose right half carries a line to
//                                            the edge, then that line (┏━ ┗━)
//     no look-alike (user-defined ones,     each half of its pattern as a quadrant block,
//     such as the header's logo)            the rows holding ink split in two, a quadrant
//                                            set where a third of its dots are
//   One whose left half stands in the last column, and a lone right half, show as blanks.
// - Graphics below, in every cell without text (graphics_cells.h).
// Characters come through the character generator's own Unicode mapping: PC-98 graphic
// characters become their look-alikes (block eighths ▁▂▃▄▅▆▇█), control names the control
// pictures U+2401-U+241B.
#include <cstdint>
#include <string>

#include "host/tty/block_cells.h"
#include "host/tty/cell.h"
#include "host/tty/graphics_cells.h"
#include "host/tty/small_glyphs.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host::tty {

class CellRenderer {
 public:
  explicit CellRenderer(machine::Machine& m, BlockStyle style = BlockStyle::Quadrant);
  CellRenderer(const CellRenderer&) = delete;
  CellRenderer& operator=(const CellRenderer&) = delete;

  // `now`: machine time in samples, for the blink and cursor phase.
  CellScreen Render(uint64_t now);

 private:
  machine::Machine& machine_;
  SmallGlyphs glyphs_;
  GraphicsLayer graphics_;  // keeps the rows of graphics cells from frame to frame
};

// One frame by a renderer made for it.
CellScreen RenderCells(machine::Machine& m, uint64_t now);

}  // namespace zovi::host::tty
