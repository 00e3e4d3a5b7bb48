#include "host/tty/cell_renderer.h"

#include <utility>
#include <vector>

#include "host/tty/graphics_cells.h"
#include "machine/chargen/ank.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"
#include "machine/clock.h"
#include "machine/console/console.h"
#include "machine/console/text_vram.h"
#include "machine/machine.h"
#include "machine/video/cell_pattern.h"
#include "machine/video/compose.h"

namespace zovi::host::tty {
namespace {

namespace attr = machine::console::attr;

constexpr uint32_t kNoLookAlike = 0x3013;  // 〓
constexpr char32_t kUpperHalf = 0x2580;    // ▀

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
  bool wide = false;
};

// What the cell at `col` shows, given its code word.
Glyph GlyphOf(machine::Machine& m, uint16_t code, int col) {
  uint16_t jis = machine::video::JisOfCell(code);
  if (!jis) return {AnkCodePoint(code & 0xFF), false};
  bool half = machine::chargen::IsHalfWidthJis(jis);
  if (!half && ((code & 0x80) || col == kColumns - 1)) return {};
  uint32_t cp = m.chargen().Unicode(jis);
  if (!cp) cp = half ? 0 : kNoLookAlike;
  return {cp, !half};
}

Cell GraphicsCell(const CellColours& c) {
  Cell cell;
  cell.fg = c.top;
  cell.bg = c.bottom;
  cell.ch = c.top == c.bottom ? U' ' : kUpperHalf;
  return cell;
}

struct TextCell {
  Glyph glyph;
  uint8_t attribute = 0;
  bool cursor = false;
};

Cell CellOf(const TextCell& t, const CellColours& g, bool phaseOn) {
  uint8_t a = t.attribute;
  bool shown = (a & attr::kVisible) && (!(a & attr::kBlink) || phaseOn);
  bool reverse = (a & attr::kReverse) != 0;
  bool underline = shown && (a & attr::kUnderline);
  bool text = shown && (t.glyph.codePoint || reverse || underline);
  if (!text && !t.cursor) return GraphicsCell(g);
  Cell cell;
  cell.ch = shown && t.glyph.codePoint ? t.glyph.codePoint : U' ';
  cell.wide = shown && t.glyph.wide;
  cell.underline = underline;
  cell.fg = shown ? machine::video::TextColour(a) : g.whole;
  cell.bg = g.whole;
  if (shown && reverse) std::swap(cell.fg, cell.bg);
  if (t.cursor) std::swap(cell.fg, cell.bg);
  return cell;
}

}  // namespace

void AppendUtf8(std::string& s, char32_t cp) {
  machine::chargen::AppendUtf8(s, cp);
}

CellScreen RenderCells(machine::Machine& m, uint64_t now) {
  machine::console::Console& con = m.console();
  machine::console::TextVram vram(m.memory());
  CellScreen screen;
  screen.rows = con.lines();
  screen.cells.resize(size_t(screen.rows) * kColumns);
  std::vector<CellColours> graphics = GraphicsCells(m.graphics(), screen.rows);
  bool phaseOn = PhaseOn(now);
  for (int row = 0; row < screen.rows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      TextCell t{
          GlyphOf(m, vram.Code(col, row), col), vram.Attr(col, row),
          con.cursorShown() && phaseOn && row == con.cursorRow0() && col == con.cursorColumn0()};
      Cell& cell = screen.At(col, row);
      cell = CellOf(t, graphics[size_t(row) * kColumns + col], phaseOn);
      if (!cell.wide) continue;
      // The right half carries the same colours and no text of its own.
      Cell& right = screen.At(++col, row);
      right = cell;
      right.ch = 0;
      right.wide = false;
    }
  }
  return screen;
}

}  // namespace zovi::host::tty
