#include "host/tty/cell_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/chargen/chargen.h"
#include "machine/chargen/utf8.h"
#include "machine/clock.h"
#include "machine/console/console.h"
#include "machine/console/text_vram.h"
#include "machine/graphics/graphics.h"
#include "machine/machine.h"
#include "machine/memory_map.h"

namespace zovi::host::tty {
namespace {

constexpr uint64_t kBlinkOff = machine::kSampleRate * 9 / 10;  // last quarter of the period
constexpr char32_t kUpperHalf = 0x2580;

class CellRendererTest : public ::testing::Test {
 protected:
  CellRendererTest() {
    m.console().Write("\x1b[>5h");  // no cursor
    m.console().Write("\x1b[>1h");  // no function-key row
    m.console().Write("\x1b[2J");
  }

  void Put(int col, int row, uint16_t code, uint8_t attribute) {
    machine::console::TextVram(m.memory()).Put(col, row, code, attribute);
  }
  // Sets dot lines [top, top + n) of the byte column `col` to palette index `index`.
  void Paint(int col, int top, int n, int index) {
    for (int line = top; line < top + n; ++line)
      for (int plane = 0; plane < 4; ++plane)
        m.memory().Write8(machine::FarPtr{machine::kPlaneSeg[plane], uint16_t(line * 80 + col)},
                          (index >> plane & 1) ? 0xFF : 0x00);
  }
  // Sets the dots of byte column `col`, line `line`, to palette index `index` where `bits`
  // has them, leaving the others.
  void Dots(int col, int line, uint8_t bits, int index) {
    for (int plane = 0; plane < 4; ++plane) {
      machine::FarPtr at{machine::kPlaneSeg[plane], uint16_t(line * 80 + col)};
      uint8_t v = m.memory().Read8(at);
      m.memory().Write8(at, (index >> plane & 1) ? uint8_t(v | bits) : uint8_t(v & ~bits));
    }
  }
  // Draws `text` from byte column `col`, dot line `top`, in the 8 x 8 glyphs a PC-98 program
  // folds from the character generator's (row 0 blank, row k the OR of rows 2k-2, 2k-1):
  // letters from the half-width JIS row, digits and signs from ANK, as the jukebox does.
  void SmallText(int col, int top, const std::string& text, int index) {
    for (char c : text) {
      machine::chargen::Narrow p = c >= 'A' && c <= 'Z'
                                       ? m.chargen().HalfPattern(uint16_t(0x2900 | c))
                                       : m.chargen().Ank(uint8_t(c));
      for (int k = 1; k < 8; ++k) Dots(col, top + k, uint8_t(p[2 * k - 2] | p[2 * k - 1]), index);
      ++col;
    }
  }
  std::string Row(const CellScreen& s, int row, int from, int to) {
    std::string out;
    for (int col = from; col < to; ++col) machine::chargen::AppendUtf8(out, s.At(col, row).ch);
    return out;
  }
  uint32_t Palette(int i) { return m.graphics().PaletteRgb(i); }

  machine::Machine m;
};

struct TextCase {
  const char* what;
  uint16_t code;
  uint8_t attribute;
  char32_t ch;
  uint32_t fg, bg;
  bool underline;
};

const TextCase kTextCases[] = {
    {"red letter", 'A', 0x41, U'A', 0xFF0000, 0x000000, false},
    {"white letter", 'z', 0xE1, U'z', 0xFFFFFF, 0x000000, false},
    {"reverse swaps the colours", 'A', 0x45, U'A', 0x000000, 0xFF0000, false},
    {"reverse blank is a solid block", ' ', 0x25, U' ', 0x000000, 0x0000FF, false},
    {"underlined blank shows", ' ', 0x89, U' ', 0x00FF00, 0x000000, true},
    {"underlined blank, secret", ' ', 0x88, U' ', 0x00FF00, 0x000000, true},
    {"block eighth 80h", 0x80, 0xE1, U'\u2581', 0xFFFFFF, 0x000000, false},
    {"block eighth 87h", 0x87, 0xE1, U'\u2588', 0xFFFFFF, 0x000000, false},
    {"yen sign", 0x5C, 0xE1, U'\u00A5', 0xFFFFFF, 0x000000, false},
    {"half-width katakana", 0xB1, 0xE1, U'\uFF71', 0xFFFFFF, 0x000000, false},
    {"control name", 0x01, 0xE1, U'\u2401', 0xFFFFFF, 0x000000, false},
};

TEST_F(CellRendererTest, TextCellsTakeTheirCharacterAndAttributeColours) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.what);
    Put(5, 2, c.code, c.attribute);
    Cell cell = RenderCells(m, 0).At(5, 2);
    EXPECT_EQ(cell.ch, c.ch);
    EXPECT_EQ(cell.fg, c.fg);
    EXPECT_EQ(cell.bg, c.bg);
    EXPECT_EQ(cell.underline, c.underline);
    EXPECT_FALSE(cell.wide);
  }
}

TEST_F(CellRendererTest, SecretAndBlinkOffCellsShowTheGraphicsBelow) {
  Put(0, 0, 'A', 0x40);  // secret
  Put(1, 0, 'A', 0x43);  // blink
  CellScreen on = RenderCells(m, 0), off = RenderCells(m, kBlinkOff);
  EXPECT_EQ(on.At(0, 0).ch, U' ');
  EXPECT_EQ(on.At(1, 0).ch, U'A');
  EXPECT_EQ(off.At(1, 0).ch, U' ');
  EXPECT_EQ(off.At(1, 0).fg, off.At(1, 0).bg);
}

TEST_F(CellRendererTest, FullWidthCharacterTakesTwoCells) {
  uint16_t a = machine::console::JisCellWord(0x2422);  // あ
  Put(10, 3, a, 0xE1);
  Put(11, 3, a | 0x80, 0xE1);
  Put(79, 4, a, 0xE1);         // no room for the right half
  Put(20, 4, a | 0x80, 0xE1);  // a right half alone
  CellScreen s = RenderCells(m, 0);
  EXPECT_EQ(s.At(10, 3).ch, U'\u3042');
  EXPECT_TRUE(s.At(10, 3).wide);
  EXPECT_EQ(s.At(11, 3).ch, 0u);
  EXPECT_EQ(s.At(11, 3).fg, 0xFFFFFFu);
  EXPECT_EQ(s.At(12, 3).ch, U' ');
  EXPECT_EQ(s.At(79, 4).ch, U' ');
  EXPECT_EQ(s.At(20, 4).ch, U' ');
  EXPECT_FALSE(s.At(20, 4).wide);
}

// Each full-width character fills both of its cells, whatever width the terminal gives its
// look-alike, so that nothing of an earlier screen stays in the second one.
TEST_F(CellRendererTest, FullWidthCharactersTheTerminalShowsNarrowFillBothCells) {
  const struct {
    const char* what;
    uint16_t jis;
    const char* cells;  // the two cells
  } cases[] = {
      {"arrow padded with a space", 0x222B, "\u2190 "},
      {"horizontal line drawn twice", 0x282C, "\u2501\u2501"},
      {"corner followed by its line", 0x282E, "\u250F\u2501"},
      {"vertical line padded", 0x282D, "\u2503 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint16_t word = machine::console::JisCellWord(c.jis);
    Put(30, 6, word, 0xE1);
    Put(31, 6, word | 0x80, 0xE1);
    CellScreen s = RenderCells(m, 0);
    EXPECT_EQ(Row(s, 6, 30, 32), c.cells);
    EXPECT_FALSE(s.At(30, 6).wide);
    EXPECT_EQ(s.At(31, 6).fg, 0xFFFFFFu);
  }
}

// A user-defined character (the header's logo) has no look-alike: its pattern is drawn as
// two quadrant blocks over the rows that hold its ink.
TEST_F(CellRendererTest, UserDefinedCharacterShowsAsQuadrantBlocksOfItsPattern) {
  uint8_t rows[32] = {};
  for (int row = 4; row < 12; ++row) {
    rows[2 * row] = row < 8 ? 0xFF : 0x0F;      // left half: full above, right quarter below
    rows[2 * row + 1] = row < 8 ? 0x00 : 0xF0;  // right half: empty above, left quarter below
  }
  ASSERT_TRUE(m.chargen().Define(0x7621, rows));
  uint16_t u = machine::console::JisCellWord(0x7621);
  Put(0, 1, u, 0xE1);
  Put(1, 1, u | 0x80, 0xE1);
  CellScreen s = RenderCells(m, 0);
  EXPECT_EQ(Row(s, 1, 0, 2), "\u259C\u2596");  // ▜ ▖
  EXPECT_EQ(s.At(0, 1).fg, 0xFFFFFFu);
}

TEST_F(CellRendererTest, AnUnderlinedBlankKeepsTheGraphicsAboveItsLine) {
  m.graphics().SetShown(true);
  Dots(3, 4, 0xF0, 2);   // a dash in the upper half
  Put(3, 0, ' ', 0x49);  // red, underlined
  Cell c = RenderCells(m, 0).At(3, 0);
  EXPECT_TRUE(c.underline);
  EXPECT_EQ(c.ch, U'\u2598');  // ▘
  EXPECT_EQ(c.fg, Palette(2));
}

TEST_F(CellRendererTest, ASecretReversedCellIsABlockOfItsColour) {
  Put(15, 5, ' ', 0x24);  // blue, reverse, secret: the help box's frame
  Put(16, 5, 'X', 0x24);
  CellScreen s = RenderCells(m, 0);
  for (int col : {15, 16}) {
    EXPECT_EQ(s.At(col, 5).ch, U' ');
    EXPECT_EQ(s.At(col, 5).bg, 0x0000FFu);
  }
}

TEST_F(CellRendererTest, GraphicsCellsShowTheirQuadrantsInTheirTwoColours) {
  m.graphics().SetShown(true);
  Paint(0, 0, 8, 1);   // cell (0, 0): upper half blue, lower half black
  Paint(1, 0, 16, 2);  // cell (1, 0): all red
  for (int line = 16; line < 32; ++line) Dots(2, line, 0xF0, 4);  // cell (2, 1): left green
  for (int line = 24; line < 32; ++line) Dots(3, line, 0x0F, 6);  // cell (3, 1): lower right
  CellScreen s = RenderCells(m, 0);
  EXPECT_EQ(s.At(0, 0).ch, kUpperHalf);
  EXPECT_EQ(s.At(0, 0).fg, Palette(1));
  EXPECT_EQ(s.At(0, 0).bg, Palette(0));
  EXPECT_EQ(s.At(1, 0).ch, U' ');
  EXPECT_EQ(s.At(1, 0).bg, Palette(2));
  EXPECT_EQ(s.At(2, 1).ch, U'\u258C');  // ▌
  EXPECT_EQ(s.At(2, 1).fg, Palette(4));
  EXPECT_EQ(s.At(3, 1).ch, U'\u2597');  // ▗
  EXPECT_EQ(s.At(3, 1).fg, Palette(6));
  EXPECT_EQ(s.At(3, 1).bg, Palette(0));
  m.graphics().SetShown(false);
  s = RenderCells(m, 0);
  EXPECT_EQ(s.At(0, 0).ch, U' ');
  EXPECT_EQ(s.At(0, 0).bg, 0u);
}

TEST_F(CellRendererTest, TheHalfBlockStyleShowsTheUpperAndLowerHalf) {
  m.graphics().SetShown(true);
  for (int line = 0; line < 16; ++line) Dots(0, line, 0xF0, 4);  // left half green
  Paint(1, 8, 8, 2);                                             // lower half red
  CellScreen s = CellRenderer(m, BlockStyle::Half).Render(0);
  EXPECT_EQ(s.At(0, 0).ch, U' ');  // both halves are green's, the rarer colour
  EXPECT_EQ(s.At(0, 0).bg, Palette(4));
  EXPECT_EQ(s.At(1, 0).ch, kUpperHalf);
  EXPECT_EQ(s.At(1, 0).fg, Palette(0));
  EXPECT_EQ(s.At(1, 0).bg, Palette(2));
}

// The marks the jukebox draws are a few dots in an area of other colours: they must win the
// cell they are in.
TEST_F(CellRendererTest, MarksBarsAndLinesWinOverTheAreasBackground) {
  m.graphics().SetShown(true);
  for (int line = 64; line < 80; ++line)  // a row of white keys
    for (int col = 0; col < 48; ++col) Dots(col, line, 0xFF, 7);
  for (int line = 72; line < 78; ++line) Dots(10, line, 0x1C, 2);  // a lit key: 3 x 6 red dots
  Dots(20, 40, 0xF0, 2);                                           // a dash: 4 x 1 red dots
  for (int col = 30; col < 40; ++col) Dots(col, 47, 0xFF, 1);      // a thin blue line
  CellScreen s = RenderCells(m, 0);
  auto shows = [](const Cell& c, uint32_t colour) {
    return c.bg == colour || (c.ch != U' ' && c.fg == colour);
  };
  EXPECT_TRUE(shows(s.At(10, 4), Palette(2)));
  EXPECT_TRUE(shows(s.At(20, 2), Palette(2)));
  EXPECT_TRUE(shows(s.At(30, 2), Palette(1)));
  EXPECT_EQ(s.At(5, 4).ch, U' ');  // an unlit key stays white
  EXPECT_EQ(s.At(5, 4).bg, Palette(7));
}

// Text a program drew into the graphics screen with its 8 x 8 font reads as text: the device
// lines stand in the upper half of a cell over a keyboard, or in its lower half.
TEST_F(CellRendererTest, SmallFontTextInTheGraphicsIsShownAsThatText) {
  m.graphics().SetShown(true);
  for (int line = 72; line < 88; ++line)
    for (int col = 0; col < 48; ++col) Dots(col, line, 0xFF, 7);
  for (int line = 74; line < 80; ++line) Dots(20, line, 0x70, 2);  // a lit key under the text
  SmallText(0, 64, "DEVICE=B  DEVICETYPE:[", 5);
  SmallText(22, 64, "   OPM8", 6);
  SmallText(29, 64, "]", 5);
  SmallText(0, 88, "DEVICE=C", 5);
  CellScreen s = RenderCells(m, 0);
  EXPECT_EQ(Row(s, 4, 0, 8), "DEVICE=B");  // B and 8 are one glyph: a letter opens a word
  EXPECT_EQ(Row(s, 4, 10, 22), "DEVICETYPE:[");
  EXPECT_EQ(Row(s, 4, 25, 30), "OPM8]");  // and a digit ends one
  EXPECT_EQ(Row(s, 5, 0, 8), "DEVICE=C");
  EXPECT_EQ(s.At(0, 4).fg, Palette(5));
  EXPECT_EQ(s.At(25, 4).fg, Palette(6));
  EXPECT_EQ(s.At(0, 4).bg, Palette(0));
  EXPECT_EQ(s.At(20, 4).bg, Palette(2));  // the lit key below shows behind its letter
}

TEST_F(CellRendererTest, TextOverGraphicsTakesTheCellsMainColourBehindIt) {
  m.graphics().SetShown(true);
  Paint(7, 0, 12, 2);  // red on 12 of 16 lines
  Put(7, 0, 'M', 0xE1);
  Put(8, 0, 'M', 0xE5);  // reversed over black
  CellScreen s = RenderCells(m, 0);
  EXPECT_EQ(s.At(7, 0).bg, Palette(2));
  EXPECT_EQ(s.At(7, 0).fg, 0xFFFFFFu);
  EXPECT_EQ(s.At(8, 0).fg, Palette(0));
  EXPECT_EQ(s.At(8, 0).bg, 0xFFFFFFu);
}

TEST_F(CellRendererTest, CursorReversesItsCellInTheOnPhase) {
  m.console().Write("\x1b[>5l\x1b[3;5H");  // cursor on, row 3 column 5
  Put(4, 2, 'C', 0xE1);
  EXPECT_EQ(RenderCells(m, 0).At(4, 2).bg, 0xFFFFFFu);
  EXPECT_EQ(RenderCells(m, kBlinkOff).At(4, 2).bg, 0u);
}

TEST_F(CellRendererTest, TheFunctionKeyRowIsTheLastTextRow) {
  m.console().Write("\x1b[>1l");
  CellScreen s = RenderCells(m, 0);
  ASSERT_EQ(s.rows, 25);
  std::string row;
  for (int col = 0; col < kColumns; ++col)
    machine::chargen::AppendUtf8(row, s.At(col, 24).ch ? s.At(col, 24).ch : U'_');
  EXPECT_NE(row.find_first_not_of(' '), std::string::npos) << row;
}

}  // namespace
}  // namespace zovi::host::tty
