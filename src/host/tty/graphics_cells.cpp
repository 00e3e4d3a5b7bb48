/*
 * Turns the four graphics planes into one character cell per text position, redoing a row only
 * when its input changed. Cells compares the planes with the copy kept from an earlier pass and
 * hands changed rows to MakeRow, which measures the whole row before Look picks a glyph or a block
 * for each cell. The cells, the plane copy, the palette and the display state persist between
 * calls and must stay in step, because together they decide what is skipped.
 */
#include "host/tty/graphics_cells.h"

#include <array>
#include <cstring>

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
  // A mark must cover fewer than half the dots outside the glyph: a 16-line cell has 64 of them,
  // so at most 31.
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

constexpr size_t kPlaneBytes = size_t(kDotLines) * kColumns;

void GraphicsLayer::MakeRow(const machine::Graphics& g, const std::array<const uint8_t*, 4>& planes,
                            int r, int height) {
  std::array<Measured, kColumns> row;
  ColourCounts total{};
  for (int col = 0; col < kColumns; ++col) {
    row[col].dots = ReadCellDots(planes, col, r * height, height);
    row[col].quadrants = CountQuadrants(row[col].dots);
    for (const ColourCounts& q : row[col].quadrants)
      for (int i = 0; i < 16; ++i) total[i] = uint16_t(total[i] + q[i]);
  }
  // Rarity is judged against the whole row, so every cell is counted before the first one is
  // chosen.
  RowWeights weights(total);
  for (int col = 0; col < kColumns; ++col) {
    // Columns run left to right, so the left cell already holds this pass's character; column 0
    // sees a space, and a shape shared by a letter and a digit reads as the letter there.
    char32_t before = col > 0 ? cells_[size_t(r) * kColumns + col - 1].ch : U' ';
    cells_[size_t(r) * kColumns + col] = Look(g, row[col], weights, glyphs_, style_, before);
  }
}

const std::vector<GraphicsCell>& GraphicsLayer::Cells(const machine::Graphics& g, int rows) {
  rows = rows > 0 ? rows : 0;
  std::array<uint32_t, 16> palette;
  for (int i = 0; i < 16; ++i) palette[i] = g.PaletteRgb(i);
  bool all = cells_.size() != size_t(rows) * kColumns || palette != palette_ || shown_ != g.Shown();
  // This also blanks the cells when the display goes off, which the early return below relies on.
  if (all) cells_.assign(size_t(rows) * kColumns, GraphicsCell{});
  palette_ = palette;
  shown_ = g.Shown();
  if (!shown_ || rows == 0) return cells_;
  std::array<const uint8_t*, 4> planes = {g.DisplayPlane(0), g.DisplayPlane(1), g.DisplayPlane(2),
                                          g.DisplayPlane(3)};
  if (seen_.size() != 4 * kPlaneBytes) {
    seen_.assign(4 * kPlaneBytes, 0);
    // A new copy is all zeros and would equal empty planes, so comparing alone would skip those
    // rows.
    all = true;
  }
  int height = kDotLines / rows;
  size_t rowBytes = size_t(height) * kColumns;
  for (int r = 0; r < rows; ++r) {
    size_t at = size_t(r) * rowBytes;
    bool changed = all;
    for (int p = 0; p < 4 && !changed; ++p)
      changed = std::memcmp(planes[p] + at, seen_.data() + p * kPlaneBytes + at, rowBytes) != 0;
    if (!changed) continue;
    // All four planes are copied, because the comparison stops at the first difference and says
    // nothing about the later ones.
    for (int p = 0; p < 4; ++p)
      std::memcpy(seen_.data() + p * kPlaneBytes + at, planes[p] + at, rowBytes);
    MakeRow(g, planes, r, height);
  }
  return cells_;
}

}  // namespace zovi::host::tty
