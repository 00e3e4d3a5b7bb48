#pragma once
// The 8 x 8 glyphs of a small font, folded from the character generator's 8 x 16 patterns
// as a PC-98 program makes them: row 0 blank, row k (1-7) the OR of source rows 2k-2 and
// 2k-1; source rows 14 and 15 are left out.
#include <array>
#include <cstdint>
#include <span>

namespace zovi::machine::chargen {

using SmallGlyph = std::array<uint8_t, 8>;

constexpr SmallGlyph FoldSmall(std::span<const uint8_t, 16> rows) {
  SmallGlyph glyph{};
  for (size_t k = 1; k < glyph.size(); ++k) glyph[k] = uint8_t(rows[2 * k - 2] | rows[2 * k - 1]);
  return glyph;
}

}  // namespace zovi::machine::chargen
