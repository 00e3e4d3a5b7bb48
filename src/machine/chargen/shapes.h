#pragma once
// Rules that make the patterns Unifont does not have at the size a cell needs, and the few
// patterns we draw ourselves. An 8 x 16 pattern is 16 bytes, one a row; a 16 x 16 pattern is
// a left and a right 8 x 16 half. Bit 7 is the leftmost dot.
#include <array>
#include <cstdint>

#include "machine/chargen/hex_font.h"

namespace zovi::machine::chargen {

using Narrow = std::array<uint8_t, 16>;
struct Wide {
  Narrow left{};
  Narrow right{};
};

// 16 x 16 -> 8 x 16: a dot is set where either dot of its column pair is.
Narrow Squeeze(const HexGlyph& g);
// 8 x 16 -> 16 x 16. Box drawing and blocks (`extendEdges`) keep their strokes and stretch
// the outer columns 0 and 7 over the added width, so lines still meet the cell edges; any
// other glyph is centred.
Wide Widen(const Narrow& n, bool extendEdges);
Wide Split(const HexGlyph& g);  // a 16 x 16 glyph as its two halves
// A glyph at half width: 8 x 16 as it is, 16 x 16 squeezed.
Narrow AtHalfWidth(const HexGlyph& g);

// Two letters stacked in one cell (the ANK control names): each 8 x 16 letter is folded to
// 8 rows (row k = rows 2k OR 2k+1), the first above the second.
Narrow Stack(const Narrow& upper, const Narrow& lower);
// A half-width kana with its sound mark moved into the cell's top-right corner.
Narrow WithSoundMark(const Narrow& base, const Narrow& mark);

// Drawn by us: row 11's last piece, a horizontal bar with a short tick above its middle.
inline constexpr Narrow kTickBar = {0, 0, 0, 0, 0, 0x10, 0x10, 0x10, 0xFF, 0, 0, 0, 0, 0, 0, 0};

}  // namespace zovi::machine::chargen
