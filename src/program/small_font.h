#pragma once
// The 8x8 glyphs used for text drawn into graphics VRAM: 8 bytes a glyph, top row first,
// bit 7 the leftmost dot. Each is an 8x16 character of the character generator folded to
// eight rows: row 0 blank, row k (1-7) the OR of source rows 2k-2 and 2k-1; source rows 14
// and 15 are not used. Built once by the environment checks.
#include <cstdint>

namespace zovi::program {

struct Program;

// Symbols in table order: ':' '=' '[' ']' '_' ' ' '(' ')'.
constexpr int kSmallFontSymbols = 8;

struct SmallFont {
  uint8_t letters[26][8] = {};
  uint8_t digits[10][8] = {};
  uint8_t symbols[kSmallFontSymbols][8] = {};
};

// The glyph of an upper-case letter.
const uint8_t* SmallLetter(const Program& prog, char letter);

}  // namespace zovi::program
