#include "host/tty/graphics_cells.h"

#include <array>

#include "host/tty/cell.h"
#include "host/tty/cell_dots.h"
#include "host/tty/small_glyphs.h"
#include "machine/graphics/graphics.h"

namespace zovi::host::tty {
namespace {

constexpr int kDotLines = 400;
constexpr int kGlyphLines = 8;

struct Measured {
  CellDots dots;
  QuadrantCounts quadrants;
};

// The glyph's background, or the mark the lines outside its window hold.
int GlyphBackground(const GlyphMatch& m, const CellDots& d, const RowWeights& w) {
  ColourCounts rest = CountLines(d, 0, m.top);
  ColourCounts below = CountLines(d, m.top + kGlyphLines, d.height);
  for (int i = 0; i < 16; ++i) rest[i] = uint16_t(rest[i] + below[i]);
  int mark = w.Best(rest);
  int restDots = (d.height - kGlyphLines) * 8;
  bool isMark = rest[mark] > 0 && rest[mark] * 2 < restDots && w.Rare(mark) && mark != m.ink &&
                mark != m.background;
  return isMark ? mark : m.background;
}

bool WordCharacter(char32_t ch) {
  return (ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z');
}

// `before`: what the cell to the left shows, for a glyph that is a letter or a digit.
GraphicsCell Look(const machine::Graphics& g, const Measured& c, const RowWeights& w,
                  const SmallGlyphs& glyphs, BlockStyle style, char32_t before) {
  GraphicsCell cell;
  cell.behindText = g.PaletteRgb(MainIndex(c.quadrants));
  if (std::optional<GlyphMatch> m = glyphs.Find(c.dots)) {
    cell.ch = m->digit && WordCharacter(before) ? m->digit : m->ch;
    cell.fg = g.PaletteRgb(m->ink);
    cell.bg = g.PaletteRgb(GlyphBackground(*m, c.dots, w));
    return cell;
  }
  BlockLook b = ChooseBlock(c.quadrants, w, style);
  cell.ch = b.ch;
  cell.fg = g.PaletteRgb(b.fg);
  cell.bg = g.PaletteRgb(b.bg);
  return cell;
}

}  // namespace

std::vector<GraphicsCell> GraphicsCells(const machine::Graphics& g, int rows,
                                        const SmallGlyphs& glyphs, BlockStyle style) {
  std::vector<GraphicsCell> out(size_t(rows > 0 ? rows : 0) * kColumns);
  if (!g.Shown() || rows <= 0) return out;
  std::array<const uint8_t*, 4> planes = {g.DisplayPlane(0), g.DisplayPlane(1), g.DisplayPlane(2),
                                          g.DisplayPlane(3)};
  int height = kDotLines / rows;
  std::array<Measured, kColumns> row;
  for (int r = 0; r < rows; ++r) {
    ColourCounts total{};
    for (int col = 0; col < kColumns; ++col) {
      row[col].dots = ReadCellDots(planes, col, r * height, height);
      row[col].quadrants = CountQuadrants(row[col].dots);
      for (const ColourCounts& q : row[col].quadrants)
        for (int i = 0; i < 16; ++i) total[i] = uint16_t(total[i] + q[i]);
    }
    RowWeights weights(total);
    for (int col = 0; col < kColumns; ++col) {
      char32_t before = col > 0 ? out[size_t(r) * kColumns + col - 1].ch : U' ';
      out[size_t(r) * kColumns + col] = Look(g, row[col], weights, glyphs, style, before);
    }
  }
  return out;
}

}  // namespace zovi::host::tty
