#include "machine/video/compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/chargen/chargen.h"
#include "machine/console/console.h"
#include "machine/graphics/graphics.h"
#include "machine/machine.h"
#include "machine/video/text_dump.h"

namespace zovi::machine::video {
namespace {

class ComposeTest : public ::testing::Test {
 protected:
  Machine m;
  std::vector<uint32_t> rgb = std::vector<uint32_t>(kScreenWidth * kScreenHeight);

  void Put(int col, int row, uint16_t code, uint8_t attribute) {
    uint16_t off = uint16_t(((row - 1) * 80 + col - 1) * 2);
    m.memory().Write16(FarPtr{kTextCodeSeg, off}, code);
    m.memory().Write8(FarPtr{kTextAttrSeg, off}, attribute);
  }
  uint32_t Dot(int x, int y) const { return rgb[y * kScreenWidth + x]; }
  // Dots of the cell (1-based) that have `colour`.
  int Count(int col, int row, uint32_t colour) const {
    int n = 0;
    for (int y = (row - 1) * 16; y < row * 16; ++y)
      for (int x = (col - 1) * 8; x < col * 8; ++x) n += Dot(x, y) == colour;
    return n;
  }
  void Frame(uint64_t now = 0) { Compose(m, rgb.data(), now); }
};

constexpr uint64_t kBlinkOff = kSampleRate * 9 / 10;  // last quarter of the blink period

TEST_F(ComposeTest, CellColourAndAttributesReachTheRightDots) {
  m.console().Write("\x1b[>5h");  // no cursor
  Put(1, 1, 'A', 0x41);           // red
  Put(2, 1, 'A', 0x45);           // red, reverse
  Put(3, 1, 'A', 0x40);           // red, secret
  Put(4, 1, 0x20, 0x89);          // green, underline
  Put(5, 1, 'A', 0x43);           // red, blink
  Put(6, 1, 0x20, 0x24);          // blue, reverse, secret: a solid block
  Frame();
  int glyph = Count(1, 1, 0xFF0000);
  EXPECT_GT(glyph, 10);
  EXPECT_EQ(Count(2, 1, 0xFF0000), 128 - glyph);
  EXPECT_EQ(Count(3, 1, 0xFF0000), 0);
  EXPECT_EQ(Count(4, 1, 0x00FF00), 8);
  for (int x = 24; x < 32; ++x) EXPECT_EQ(Dot(x, 15), 0x00FF00u);
  EXPECT_EQ(Count(5, 1, 0xFF0000), glyph);
  EXPECT_EQ(Count(6, 1, 0x0000FF), 128);
  Frame(kBlinkOff);
  EXPECT_EQ(Count(5, 1, 0xFF0000), 0);
  EXPECT_EQ(Count(1, 1, 0xFF0000), glyph);
}

TEST_F(ComposeTest, GraphicsShowThroughClearTextDots) {
  m.graphics().SetShown(true);
  // Dot (0, 0) in the blue plane, dot (16, 0) in red and green.
  m.memory().Write8(FarPtr{kPlaneSeg[0], 0}, 0x80);
  m.memory().Write8(FarPtr{kPlaneSeg[1], 2}, 0x80);
  m.memory().Write8(FarPtr{kPlaneSeg[2], 2}, 0x80);
  m.console().Write("\x1b[>5h");
  Put(1, 1, 0x20, 0xE1);
  Put(3, 1, 0x20, 0xE5);  // reverse white covers the graphics
  Frame();
  EXPECT_EQ(Dot(0, 0), m.graphics().PaletteRgb(1));
  EXPECT_EQ(Dot(1, 0), m.graphics().PaletteRgb(0));
  EXPECT_EQ(Dot(16, 0), 0xFFFFFFu);
  m.graphics().SetShown(false);
  Frame();
  EXPECT_EQ(Dot(0, 0), 0u);
}

TEST_F(ComposeTest, FullWidthCharacterSpansTwoCellsWithEachCellsAttribute) {
  m.console().Write("\x1b[>5h\x1b[2J");
  Put(1, 2, 0x2204, 0x41);
  Put(2, 2, 0x0041, 0x81);  // the right half shows whatever the cell holds
  Frame();
  const auto& p = m.chargen().Jis(0x2422);
  int left = 0, right = 0;
  for (int y = 0; y < 16; ++y) {
    left += __builtin_popcount(p.halves.left[y]);
    right += __builtin_popcount(p.halves.right[y]);
  }
  EXPECT_EQ(Count(1, 2, 0xFF0000), left);
  EXPECT_EQ(Count(2, 2, 0x00FF00), right);
}

TEST_F(ComposeTest, FunctionKeyRowAndCursorAreDrawn) {
  Frame();
  // Label cells are white reverse: columns 5-10 of row 25 mostly white, column 1 not.
  EXPECT_GT(Count(5, 25, 0xFFFFFF), 64);
  EXPECT_EQ(Count(1, 25, 0xFFFFFF), 0);
  // The cursor (shown at start, home) inverts its cell in the on phase only.
  EXPECT_EQ(Count(1, 1, 0xFFFFFF), 128);
  Frame(kBlinkOff);
  EXPECT_EQ(Count(1, 1, 0xFFFFFF), 0);
}

TEST_F(ComposeTest, TwentyLineModeUsesTwentyDotRows) {
  m.console().Write("\x1b[>3h\x1b[>5h");
  Put(1, 2, 0x20, 0xE5);  // reverse block in row 2: dot lines 20-39
  Frame();
  EXPECT_EQ(Dot(0, 19), 0u);
  EXPECT_EQ(Dot(0, 20), 0xFFFFFFu);
  EXPECT_EQ(Dot(0, 39), 0xFFFFFFu);
  EXPECT_EQ(Dot(0, 40), 0u);
}

TEST(TextDumpTest, RowsReadAsUtf8WithLookAlikes) {
  Machine m;
  // 87h is a lead byte in kanji mode: graphic mode writes it as one ANK cell.
  m.console().Write("\x1b[2JAB\x82\xa0\x85\x60\x80\x1b)3\x87\x1b)0\x86\xb1\x01\xeb\x9f");
  m.console().Write("\x1b[2;1H\x1b[8mhidden\x1b[0m");
  std::string dump = TextScreenUtf8(m);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = dump.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(dump.substr(start, nl - start));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "ABあA▁█┏␁〓");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[24].substr(0, 8), "      C1");
}

}  // namespace
}  // namespace zovi::machine::video
