#include "table_text.h"

#include <cstdint>
#include <vector>

namespace zovi::tools {
namespace {

// The East Asian Wide and Fullwidth blocks of Unicode.
bool Wide(uint32_t cp) {
  struct Range {
    uint32_t first, last;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},  {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},  {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x20000, 0x3FFFD}};
  for (const Range& r : kWide)
    if (cp >= r.first && cp <= r.last) return true;
  return false;
}

struct Glyph {
  size_t at, columns;
};

std::vector<Glyph> Glyphs(const std::string& s) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = uint8_t(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
    glyphs.push_back({i, Wide(cp) ? 2u : 1u});
    i += n;
  }
  return glyphs;
}

}  // namespace

size_t ColumnWidth(const std::string& utf8) {
  size_t columns = 0;
  for (const Glyph& g : Glyphs(utf8)) columns += g.columns;
  return columns;
}

std::string FitColumn(const std::string& utf8, size_t width) {
  std::string out = utf8;
  size_t columns = ColumnWidth(utf8);
  if (columns > width) {
    // The last glyphs that fit beside the "…".
    const std::vector<Glyph> glyphs = Glyphs(utf8);
    size_t from = glyphs.size(), kept = 0;
    while (from > 0 && kept + glyphs[from - 1].columns + 1 <= width) kept += glyphs[--from].columns;
    out = "…" + utf8.substr(from < glyphs.size() ? glyphs[from].at : utf8.size());
    columns = kept + 1;
  }
  return out + std::string(width - columns, ' ');
}

}  // namespace zovi::tools
