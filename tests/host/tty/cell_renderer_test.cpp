#include "host/tty/cell_renderer.h"

#include <gtest/gtest.h>

#include <string>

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

TEST_F(CellRendererTest, UserDefinedCharacterWithoutALookAlikeShowsAsGetaMark) {
  uint16_t u = machine::console::JisCellWord(0x7621);
  Put(0, 1, u, 0xE1);
  Put(1, 1, u | 0x80, 0xE1);
  EXPECT_EQ(RenderCells(m, 0).At(0, 1).ch, U'\u3013');
}

TEST_F(CellRendererTest, GraphicsCellsShowTheirTwoHalvesAsAHalfBlock) {
  m.graphics().SetShown(true);
  Paint(0, 0, 8, 1);   // cell (0, 0): upper half blue, lower half black
  Paint(1, 0, 16, 2);  // cell (1, 0): all red
  Paint(2, 0, 5, 4);   // cell (2, 0): green on 5 of 8 upper lines, black below
  Paint(3, 16, 4, 3);  // cell (3, 1): magenta on 4 of 8: the tie goes to black (index 0)
  CellScreen s = RenderCells(m, 0);
  EXPECT_EQ(s.At(0, 0).ch, kUpperHalf);
  EXPECT_EQ(s.At(0, 0).fg, Palette(1));
  EXPECT_EQ(s.At(0, 0).bg, Palette(0));
  EXPECT_EQ(s.At(1, 0).ch, U' ');
  EXPECT_EQ(s.At(1, 0).bg, Palette(2));
  EXPECT_EQ(s.At(2, 0).fg, Palette(4));
  EXPECT_EQ(s.At(3, 1).fg, Palette(0));
  m.graphics().SetShown(false);
  s = RenderCells(m, 0);
  EXPECT_EQ(s.At(0, 0).ch, U' ');
  EXPECT_EQ(s.At(0, 0).bg, 0u);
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
    AppendUtf8(row, s.At(col, 24).ch ? s.At(col, 24).ch : U'_');
  EXPECT_NE(row.find_first_not_of(' '), std::string::npos) << row;
}

TEST(CellUtf8, CodePointsOfEveryLength) {
  std::string s;
  for (char32_t c : {U'A', U'\u00A5', U'\u2588', U'\U0001F600'}) AppendUtf8(s, c);
  EXPECT_EQ(s, "A\xC2\xA5\xE2\x96\x88\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zovi::host::tty
