#pragma once
// Text that a program drew into the graphics screen with 8 x 8 glyphs, recognised so the
// terminal can show it as text. The glyphs are made from the character generator's 8 x 16
// ones as a PC-98 program makes its small font: row 0 blank, row k (1-7) the OR of source
// rows 2k-2 and 2k-1. The ANK characters 21h-7Eh and the half-width row of JIS (2921h-297Eh)
// are taken; blank glyphs and glyphs that are one straight line (as - _ |, which drawn lines
// also are) are left out. Where two characters fold to the same glyph the first is kept,
// except that a letter and a digit sharing one (B and 8 in Unifont) are both kept: the cell
// reads as the letter at the start of a word and as the digit inside one (DEVICE=B, OPM8).
//
// A match is exact: an 8-line window of the cell whose first line is one colour (the
// background) and whose other dots are that colour or one other (the ink), the ink's dots
// being a glyph. The window lowest in the cell wins: one line higher, a glyph that ends on
// its last row would match a glyph cut short (the top of O is n).
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "host/tty/cell_dots.h"

namespace zovi::machine::chargen {
class CharGen;
}

namespace zovi::host::tty {

struct GlyphMatch {
  char32_t ch = 0;
  char32_t digit = 0;           // the digit drawn the same as the letter `ch`, if any
  int ink = 0, background = 0;  // palette indices
  int top = 0;                  // the window's first line in the cell
};

class SmallGlyphs {
 public:
  SmallGlyphs() = default;  // recognises nothing
  explicit SmallGlyphs(machine::chargen::CharGen& gen);

  // The lowest window of the cell that shows a glyph.
  std::optional<GlyphMatch> Find(const CellDots& d) const;

  size_t size() const { return glyphs_.size(); }

 private:
  void Add(const std::array<uint8_t, 16>& pattern, char32_t ch);
  std::optional<GlyphMatch> At(const CellDots& d, int top) const;

  struct Reading {
    char32_t ch = 0, digit = 0;
  };
  std::unordered_map<uint64_t, Reading> glyphs_;  // 8 rows, row 0 in the low byte
};

}  // namespace zovi::host::tty
