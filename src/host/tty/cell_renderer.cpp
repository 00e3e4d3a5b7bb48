#include "host/tty/cell_renderer.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "host/tty/block_cells.h"
#include "host/tty/char_width.h"
#include "host/tty/graphics_cells.h"
#include "machine/chargen/ank.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/sjis.h"
#include "machine/clock.h"
#include "machine/console/console.h"
#include "machine/console/text_vram.h"
#include "machine/machine.h"
#include "machine/video/cell_pattern.h"
#include "machine/video/compose.h"

namespace zovi::host::tty {
namespace {

namespace attr = machine::console::attr;
using machine::chargen::Narrow;

bool PhaseOn(uint64_t now) {
  return now % machine::kSampleRate < machine::kSampleRate * 3 / 4;
}

// The code point of an ANK code, 0 when its shape is blank.
uint32_t AnkCodePoint(uint8_t code) {
  if (code >= 0x01 && code <= 0x1B) return 0x2400 + code;
  if (code == ' ') return 0;
  return machine::chargen::AnkUnicode(code);
}

struct Glyph {
  uint32_t codePoint = 0;  // 0: blank
  uint16_t jis = 0;        // a full-width character's code
  bool wide = false;
};

// What the cell at `col` shows, given its code word.
Glyph GlyphOf(machine::Machine& m, uint16_t code, int col) {
  uint16_t jis = machine::video::JisOfCell(code);
  if (!jis) return {AnkCodePoint(code & 0xFF), 0, false};
  bool half = machine::chargen::IsHalfWidthJis(jis);
  if (!half && ((code & 0x80) || col == kColumns - 1)) return {};
  uint32_t cp = m.chargen().Unicode(jis);
  if (half) return {cp, 0, false};
  return {cp ? cp : U' ', jis, true};
}

// The dot rows [first, last) that hold ink in either half of a full-width pattern.
std::pair<int, int> InkRows(const machine::chargen::Wide& w) {
  int first = 16, last = 0;
  for (int row = 0; row < 16; ++row) {
    if (!w.left[row] && !w.right[row]) continue;
    first = std::min(first, row);
    last = row + 1;
  }
  return first < last ? std::pair{first, last} : std::pair{0, 16};
}

// Half a full-width pattern as a quadrant block: the rows with ink split into an upper and a
// lower half, a quadrant set where a third of its dots are.
char32_t BlockOf(const Narrow& p, std::pair<int, int> rows) {
  auto [first, last] = rows;
  int middle = first + (last - first) / 2;
  int dots[4] = {}, area[4] = {};
  for (int row = first; row < last; ++row) {
    int half = row < middle ? 0 : 2;
    dots[half] += std::popcount(unsigned(p[row] >> 4));
    dots[half + 1] += std::popcount(unsigned(p[row] & 0x0F));
    area[half] += 4;
    area[half + 1] += 4;
  }
  unsigned mask = 0;
  for (int q = 0; q < 4; ++q)
    if (area[q] && dots[q] * 3 >= area[q]) mask |= 1u << q;
  return kQuadrants[mask];
}

// Line drawing characters that are a horizontal line, solid or dashed: drawn twice, a run
// of them stays one line.
bool Horizontal(char32_t cp) {
  switch (cp) {
    case 0x2500:
    case 0x2501:
    case 0x2504:
    case 0x2505:
    case 0x2508:
    case 0x2509:
    case 0x254C:
    case 0x254D:
    case 0x2550:
      return true;
    default:
      return false;
  }
}

// What follows a narrow look-alike in its second cell: for a line drawing character, the
// character again when it is a horizontal line, else the line its right half carries to the
// edge (─ ━ ═); a space otherwise.
char32_t Continuation(char32_t cp, const Narrow& right) {
  if (cp < 0x2500 || cp > 0x257F) return U' ';
  if (Horizontal(cp)) return cp;
  int rows = 0, first = -1, last = -1;
  for (int row = 0; row < 16; ++row) {
    if ((right[row] & 0x81) != 0x81) continue;
    ++rows;
    if (first < 0) first = row;
    last = row;
  }
  if (rows == 0) return U' ';
  if (rows == 1) return U'\u2500';                          // ─
  return last - first + 1 == rows ? U'\u2501' : U'\u2550';  // ━ or ═
}

struct TextCell {
  Glyph glyph;
  uint8_t attribute = 0;
  bool cursor = false;
};

Cell FromGraphics(const GraphicsCell& g) {
  Cell cell;
  cell.ch = g.ch;
  cell.fg = g.fg;
  cell.bg = g.bg;
  return cell;
}

// As the display composes it: secret and the off phase of blink blank the glyph, reverse
// and underline show whatever the glyph is.
Cell CellOf(const TextCell& t, const GraphicsCell& g, bool phaseOn) {
  uint8_t a = t.attribute;
  bool blank = !(a & attr::kVisible) || ((a & attr::kBlink) && !phaseOn);
  bool glyph = !blank && t.glyph.codePoint;
  bool reverse = (a & attr::kReverse) != 0;
  bool underline = (a & attr::kUnderline) != 0;
  if (!glyph && !reverse && !t.cursor) {
    // An underline alone is the cell's bottom line: the graphics above it stay in view.
    Cell cell = FromGraphics(g);
    cell.underline = underline;
    if (underline && cell.ch == U' ') cell.fg = machine::video::TextColour(a);
    return cell;
  }
  Cell cell;
  cell.ch = glyph ? t.glyph.codePoint : U' ';
  cell.wide = glyph && t.glyph.wide;
  cell.underline = underline;
  cell.fg = machine::video::TextColour(a);
  cell.bg = g.behindText;
  if (reverse) std::swap(cell.fg, cell.bg);
  if (t.cursor) std::swap(cell.fg, cell.bg);
  return cell;
}

// The two cells of a full-width character whose left cell is `left`.
void SplitWide(machine::Machine& m, const Glyph& glyph, Cell& left, Cell& right) {
  right = left;
  right.wide = false;
  if (TerminalWide(left.ch)) {
    right.ch = 0;
    return;
  }
  left.wide = false;
  const machine::chargen::Wide& halves = m.chargen().Jis(glyph.jis).halves;
  if (m.chargen().Unicode(glyph.jis)) {
    right.ch = Continuation(left.ch, halves.right);
    return;
  }
  std::pair<int, int> rows = InkRows(halves);
  left.ch = BlockOf(halves.left, rows);
  right.ch = BlockOf(halves.right, rows);
}

}  // namespace

CellRenderer::CellRenderer(machine::Machine& m, BlockStyle style)
    : machine_(m), glyphs_(m.chargen()), graphics_(glyphs_, style) {}

CellScreen CellRenderer::Render(uint64_t now) {
  machine::Machine& m = machine_;
  machine::console::Console& con = m.console();
  machine::console::TextVram vram(m.memory());
  CellScreen screen;
  screen.rows = con.lines();
  screen.cells.resize(size_t(screen.rows) * kColumns);
  const std::vector<GraphicsCell>& graphics = graphics_.Cells(m.graphics(), screen.rows);
  bool phaseOn = PhaseOn(now);
  for (int row = 0; row < screen.rows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      TextCell t{
          GlyphOf(m, vram.Code(col, row), col), vram.Attr(col, row),
          con.cursorShown() && phaseOn && row == con.cursorRow0() && col == con.cursorColumn0()};
      Cell& cell = screen.At(col, row);
      cell = CellOf(t, graphics[size_t(row) * kColumns + col], phaseOn);
      if (!cell.wide) continue;
      SplitWide(m, t.glyph, cell, screen.At(col + 1, row));
      ++col;
    }
  }
  return screen;
}

CellScreen RenderCells(machine::Machine& m, uint64_t now) {
  return CellRenderer(m).Render(now);
}

}  // namespace zovi::host::tty
