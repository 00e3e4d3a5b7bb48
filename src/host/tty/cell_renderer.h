#pragma once
// The PC-98 screen as terminal cells, derived from machine memory as the display would:
//
// - Text VRAM on top. A cell shows text when its character has a shape (ANK codes with a
//   Unicode look-alike, JIS characters), or it is reversed or underlined, and it is visible
//   (not secret, not in the off phase of blink). Its foreground is the fixed text colour of
//   attribute bits 5-7 and its background the colour most of the cell's graphics dots show;
//   reverse swaps the two, as the glyph's clear dots let graphics through. The cursor, in
//   its on phase, reverses its cell too.
// - Full-width characters take two cells (the character in the left one, 0 in the right).
//   One whose left half stands in the last column, and a lone right half, show as blanks.
// - Graphics below: every cell without text is an upper half block "▀" in the colours of
//   its upper and lower halves (a space when they are the same).
// Characters come through the character generator's own Unicode mapping: PC-98 graphic
// characters become their look-alikes (block eighths ▁▂▃▄▅▆▇█), control names the control
// pictures U+2401-U+241B, a full-width character with none 〓.
#include <cstdint>
#include <string>

#include "host/tty/cell.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host::tty {

// `now`: machine time in samples, for the blink and cursor phase.
CellScreen RenderCells(machine::Machine& m, uint64_t now);

// For tests and dumps: a code point appended as UTF-8.
void AppendUtf8(std::string& s, char32_t codePoint);

}  // namespace zovi::host::tty
