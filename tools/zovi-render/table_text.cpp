/*
 * Lays text out by terminal columns, not bytes. Glyphs splits the text once for both functions, so
 * measuring and cutting agree on where each character starts and how wide it is.
 */
#include "table_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/tty/char_width.h"
#include "tags.h"

namespace zovi::tools {
namespace {

struct Glyph {
  size_t at, columns;
};

std::vector<Glyph> Glyphs(const std::string& s) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    // At least one byte is taken, so an undecodable one cannot stall the loop.
    const size_t n = std::max<size_t>(DecodeUtf8(s, i, cp), 1);
    glyphs.push_back({i, host::tty::TerminalWide(char32_t(cp)) ? 2u : 1u});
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
    // Walks back from the end, keeping one column for the "…". Three wide characters in width 4:
    // the last gives 2 + 1 = 3 and fits, the next would give 5, so one space pads the result.
    size_t from = glyphs.size(), kept = 0;
    while (from > 0 && kept + glyphs[from - 1].columns + 1 <= width) kept += glyphs[--from].columns;
    out = "…" + utf8.substr(from < glyphs.size() ? glyphs[from].at : utf8.size());
    columns = kept + 1;
  }
  return out + std::string(width - columns, ' ');
}

}  // namespace zovi::tools
