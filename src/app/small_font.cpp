/*
 * Fills prog.smallFont by folding each 16-row character generator pattern down to 8 bytes, so
 * SmallLetter has glyphs to return only after BuildSmallFont has run. Letters and digits count up
 * from a first code, while symbols come from a table whose order is their index in the font.
 */
#include "app/small_font.h"

#include "platform/font.h"
#include "program/program.h"

namespace zovi::app {
namespace {

constexpr uint16_t kLetterA = 0x8560;
constexpr uint16_t kDigit0 = 0x8030;
constexpr uint16_t kSymbolCodes[program::kSmallFontSymbols] = {0x8559, 0x855C, 0x857A, 0x857C,
                                                               0x857E, 0x84FC, 0x8547, 0x8548};

void Fold(program::Program& prog, uint16_t code, uint8_t (&glyph)[8]) {
  uint8_t pattern[18] = {};  // two size bytes, then 16 rows
  platform::FontRead(prog.platform, code, pattern);
  platform::FontFoldSmall(pattern + 2, glyph);
}

}  // namespace

void BuildSmallFont(program::Program& prog) {
  program::SmallFont& font = prog.smallFont;
  for (int i = 0; i < 26; ++i) Fold(prog, uint16_t(kLetterA + i), font.letters[i]);
  for (int i = 0; i < 10; ++i) Fold(prog, uint16_t(kDigit0 + i), font.digits[i]);
  for (int i = 0; i < program::kSmallFontSymbols; ++i) Fold(prog, kSymbolCodes[i], font.symbols[i]);
}

}  // namespace zovi::app

namespace zovi::program {

// `letter` must be 'A' to 'Z', as the index is unchecked: 'C' gives glyph 2.
const uint8_t* SmallLetter(const Program& prog, char letter) {
  return prog.smallFont.letters[letter - 'A'];
}

}  // namespace zovi::program
