#pragma once
// The 8x8 glyphs used for text drawn into graphics VRAM: 8 bytes a glyph, top row first,
// bit 7 the leftmost dot. Each is an 8x16 character of the character generator folded to
// eight rows: row 0 blank, row k (1-7) the OR of source rows 2k-2 and 2k-1; source rows 14
// and 15 are not used.
#include <cstdint>

namespace zovi::app {

struct Program;

// Symbols in table order: ':' '=' '[' ']' '_' ' ' '(' ')'.
constexpr int kSmallFontSymbols = 8;

struct SmallFont {
  uint8_t letters[26][8] = {};
  uint8_t digits[10][8] = {};
  uint8_t symbols[kSmallFontSymbols][8] = {};
};

// Reads the glyphs from the character generator: letters (the PC-98's half-width A-Z,
// Shift-JIS 8560h-8579h), digits (8030h-8039h) and symbols, in that order.
void BuildSmallFont(Program& prog);

// The glyph of an upper-case letter.
const uint8_t* SmallLetter(const Program& prog, char letter);

}  // namespace zovi::app
