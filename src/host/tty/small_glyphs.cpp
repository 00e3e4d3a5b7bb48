#include "host/tty/small_glyphs.h"

#include <bit>

#include "machine/chargen/ank.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/small_fold.h"

namespace zovi::host::tty {
namespace {

constexpr int kGlyphRows = 8;
constexpr uint16_t kHalfWidthRow = 0x2900;

uint64_t Fold(const std::array<uint8_t, 16>& p) {
  uint64_t key = 0;
  const machine::chargen::SmallGlyph glyph = machine::chargen::FoldSmall(p);
  for (int k = 0; k < kGlyphRows; ++k) key |= uint64_t(glyph[size_t(k)]) << (8 * k);
  return key;
}

// All set dots in one row, or all in one column.
bool StraightLine(uint64_t key) {
  int rows = 0;
  uint8_t columns = 0;
  for (int k = 0; k < kGlyphRows; ++k) {
    uint8_t row = uint8_t(key >> (8 * k));
    if (row) ++rows;
    columns |= row;
  }
  return rows == 1 || std::popcount(columns) == 1;
}

// Every plane byte 00h or FFh: the line is one colour, whose index is returned; else -1.
int UniformIndex(const std::array<uint8_t, 4>& line) {
  int index = 0;
  for (int p = 0; p < 4; ++p) {
    if (line[p] == 0xFF)
      index |= 1 << p;
    else if (line[p] != 0)
      return -1;
  }
  return index;
}

}  // namespace

SmallGlyphs::SmallGlyphs(machine::chargen::CharGen& gen) {
  for (int c = 0x21; c <= 0x7E; ++c) Add(gen.Ank(uint8_t(c)), machine::chargen::AnkUnicode(c));
  for (int c = 0x21; c <= 0x7E; ++c) {
    uint16_t jis = uint16_t(kHalfWidthRow | c);
    if (uint32_t cp = gen.Unicode(jis)) Add(gen.HalfPattern(jis), cp);
  }
}

void SmallGlyphs::Add(const std::array<uint8_t, 16>& pattern, char32_t ch) {
  uint64_t key = Fold(pattern);
  if (key == 0 || ch == 0 || StraightLine(key)) return;
  auto [it, added] = glyphs_.emplace(key, Reading{ch, 0});
  if (added) return;
  Reading& r = it->second;
  bool digit = ch >= U'0' && ch <= U'9', letter = ch >= U'A' && ch <= U'Z';
  bool wasDigit = r.ch >= U'0' && r.ch <= U'9', wasLetter = r.ch >= U'A' && r.ch <= U'Z';
  if (wasDigit && letter) r = {ch, r.ch};
  if (wasLetter && digit && !r.digit) r.digit = ch;
}

std::optional<GlyphMatch> SmallGlyphs::At(const CellDots& d, int top) const {
  int background = UniformIndex(d.lines[top]);
  if (background < 0) return std::nullopt;
  uint64_t key = 0;
  std::array<uint8_t, 4> flipped{};  // per plane, the ink's dots that differ from the background
  for (int k = 1; k < kGlyphRows; ++k) {
    const std::array<uint8_t, 4>& line = d.lines[top + k];
    uint8_t ink = 0;
    std::array<uint8_t, 4> diff;
    for (int p = 0; p < 4; ++p) {
      diff[p] = line[p] ^ ((background >> p & 1) ? 0xFF : 0x00);
      ink |= diff[p];
    }
    for (int p = 0; p < 4; ++p) {
      if (diff[p] != 0 && diff[p] != ink) return std::nullopt;  // a third colour
      flipped[p] |= diff[p];
    }
    key |= uint64_t(ink) << (8 * k);
  }
  if (key == 0) return std::nullopt;
  int ink = background;
  for (int p = 0; p < 4; ++p) {
    if (!flipped[p]) continue;
    // The plane must differ on every ink dot of every row, or the ink is two colours.
    for (int k = 1; k < kGlyphRows; ++k)
      if ((d.lines[top + k][p] ^ ((background >> p & 1) ? 0xFF : 0x00)) != uint8_t(key >> (8 * k)))
        return std::nullopt;
    ink ^= 1 << p;
  }
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) return std::nullopt;
  return GlyphMatch{it->second.ch, it->second.digit, ink, background, top};
}

std::optional<GlyphMatch> SmallGlyphs::Find(const CellDots& d) const {
  if (glyphs_.empty()) return std::nullopt;
  std::array<int, kMaxCellLines> uniform;
  for (int line = 0; line < d.height; ++line) uniform[line] = UniformIndex(d.lines[line]);
  for (int top = d.height - kGlyphRows; top >= 0; --top) {
    if (uniform[top] < 0) continue;  // a glyph's first row is blank
    bool blank = true;               // a window of one colour holds no glyph
    for (int k = 1; k < kGlyphRows && blank; ++k) blank = uniform[top + k] == uniform[top];
    if (blank) continue;
    if (std::optional<GlyphMatch> m = At(d, top)) return m;
  }
  return std::nullopt;
}

}  // namespace zovi::host::tty
