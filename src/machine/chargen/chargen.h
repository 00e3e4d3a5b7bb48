#pragma once
// The character generator: the 8 x 16 ANK set and the 16 x 16 kanji patterns the text
// layer and int 18h AH=14h show, plus the 188 user-defined characters.
//
// Patterns come from GNU Unifont's Japanese hex file through JisUnicode; what Unifont
// lacks at the size a cell needs is made by the rules in shapes.h. A pattern is made the
// first time it is asked for and kept. Codes with no glyph are blank.
//
//   ANK xx            8 x 16
//   JIS rows 9-11     8 x 16, one text cell (half-width)
//   other JIS codes   16 x 16, two text cells
//   JIS 7621h-767Eh, 7721h-777Eh  user-defined, blank at start, set by Define
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "machine/chargen/hex_font.h"
#include "machine/chargen/jis_unicode.h"
#include "machine/chargen/shapes.h"

namespace zovi::machine::chargen {

struct JisPattern {
  bool wide = true;
  Wide halves;  // a half-width pattern uses `left` only
};

class CharGen {
 public:
  explicit CharGen(const std::string& fontPath);

  // Non-empty when the font file cannot be read (every pattern is then blank but the
  // user-defined ones); the host reports it at start.
  const std::string& error() const { return font_.error(); }

  const Narrow& Ank(uint8_t code);
  const JisPattern& Jis(uint16_t jis);
  // The 8 x 16 pattern AH=14h returns for JIS rows 8-11 (row 8 is full-width on screen).
  Narrow HalfPattern(uint16_t jis);
  // Sets a user-defined character from 16 rows of two bytes (left, right); false, and
  // nothing changes, for any other code.
  bool Define(uint16_t jis, const uint8_t* rows32);
  uint32_t Unicode(uint16_t jis) { return unicode_.Map(jis); }
  JisUnicode& unicode() { return unicode_; }

 private:
  Narrow MakeAnk(uint8_t code);
  JisPattern MakeJis(uint16_t jis);
  Narrow HalfGlyph(uint32_t codePoint);  // blank when Unifont lacks it
  Narrow MakeRowTenExtra(uint16_t jis);

  HexFont font_;
  JisUnicode unicode_;
  std::array<Narrow, 256> ank_{};
  std::bitset<256> ankMade_;
  std::unordered_map<uint16_t, JisPattern> jis_;
};

}  // namespace zovi::machine::chargen
