/*
 * Hands out glyph patterns by ANK or JIS code from two caches, building a pattern when it is first
 * asked for. Building goes from code to code point to font glyph, which is then squeezed, widened
 * or split to fill its cell. Define writes into the cache that Jis reads, so a defined character
 * takes the place of a blank one cached earlier.
 */
#include "machine/chargen/chargen.h"

#include "machine/chargen/ank.h"
#include "machine/chargen/sjis.h"

namespace zovi::machine::chargen {
namespace {

bool IsBoxOrBlock(uint32_t cp) {
  return cp >= 0x2500 && cp <= 0x259F;
}

}  // namespace

CharGen::CharGen(const std::string& fontPath) : font_(fontPath) {}

const Narrow& CharGen::Ank(uint8_t code) {
  // A separate flag is needed because an all-zero pattern is a valid result and cannot mark an
  // unbuilt entry.
  if (!ankMade_[code]) {
    ank_[code] = MakeAnk(code);
    ankMade_[code] = true;
  }
  return ank_[code];
}

Narrow CharGen::MakeAnk(uint8_t code) {
  if (const char* name = AnkControlName(code)) {
    return Stack(HalfGlyph(uint8_t(name[0])), HalfGlyph(uint8_t(name[1])));
  }
  return HalfGlyph(AnkUnicode(code));
}

Narrow CharGen::HalfGlyph(uint32_t codePoint) {
  HexGlyph g;
  if (codePoint == 0 || !font_.Find(codePoint, g)) return Narrow{};
  return AtHalfWidth(g);
}

const JisPattern& CharGen::Jis(uint16_t jis) {
  auto it = jis_.find(jis);
  // unordered_map keeps references to its elements valid when it grows, so a pattern handed out
  // earlier survives later insertions.
  if (it == jis_.end()) it = jis_.emplace(jis, MakeJis(jis)).first;
  return it->second;
}

JisPattern CharGen::MakeJis(uint16_t jis) {
  JisPattern p;
  if (IsHalfWidthJis(jis)) {
    p.wide = false;
    if (RowTenExtra(jis)) {
      p.halves.left = MakeRowTenExtra(jis);
    } else if (jis == 0x2B7E) {
      p.halves.left = kTickBar;
    } else {
      p.halves.left = HalfGlyph(unicode_.Map(jis));
    }
    return p;
  }
  uint32_t cp = unicode_.Map(jis);
  HexGlyph g;
  if (cp == 0 || !font_.Find(cp, g)) return p;  // blank, or user-defined before Define
  p.halves = g.wide ? Split(g) : Widen(AtHalfWidth(g), IsBoxOrBlock(cp));
  return p;
}

Narrow CharGen::MakeRowTenExtra(uint16_t jis) {
  const KanaExtra* k = RowTenExtra(jis);
  if (k->base == 0) return HalfGlyph(k->fullWidth);
  return WithSoundMark(HalfGlyph(k->base), HalfGlyph(k->mark));
}

Narrow CharGen::HalfPattern(uint16_t jis) {
  // Jis treats row 8 as full-width, and its left half would hold just part of the widened glyph,
  // so the narrow glyph is fetched directly.
  if ((jis >> 8) == 0x28 && IsValidJis(jis)) return HalfGlyph(unicode_.Map(jis));
  return Jis(jis).halves.left;
}

bool CharGen::Define(uint16_t jis, const uint8_t* rows32) {
  if (!IsUserDefinedJis(jis)) return false;
  JisPattern p;
  for (int y = 0; y < 16; ++y) {
    p.halves.left[y] = rows32[2 * y];
    p.halves.right[y] = rows32[2 * y + 1];
  }
  jis_[jis] = p;
  return true;
}

}  // namespace zovi::machine::chargen
