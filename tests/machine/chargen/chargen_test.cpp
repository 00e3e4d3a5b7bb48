#include "machine/chargen/chargen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/chargen/sjis.h"
#include "machine/machine.h"

namespace zovi::machine::chargen {
namespace {

int Dots(const Narrow& n) {
  int c = 0;
  for (uint8_t b : n) c += __builtin_popcount(b);
  return c;
}

TEST(SjisTest, WorkedCodesConvertBothWays) {
  struct Case {
    uint16_t sjis, jis;
  } cases[] = {{0x8540, 0x2921}, {0x857E, 0x295F}, {0x8580, 0x2960}, {0x859F, 0x2A21},
               {0x84FC, 0x287E}, {0x8640, 0x2B21}, {0xEB9F, 0x7621}, {0xEC40, 0x7721},
               {0x82A0, 0x2422}, {0x86B1, 0x2C33}, {0x86A7, 0x2C29}};
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
    EXPECT_EQ(JisToSjis(c.jis), c.sjis) << std::hex << c.jis;
  }
  EXPECT_EQ(SjisToJis(0x827F), 0);  // 7Fh is no trail byte
}

class CharGenTest : public ::testing::Test {
 protected:
  Machine m;
  CharGen& gen() { return m.chargen(); }
};

TEST_F(CharGenTest, FontFileIsFound) {
  EXPECT_EQ(gen().error(), "");
}

TEST_F(CharGenTest, AnkPatternsComeFromTheFontAndOurOwnDrawing) {
  EXPECT_EQ(Dots(gen().Ank(0x00)), 0);
  EXPECT_GT(Dots(gen().Ank('A')), 10);
  EXPECT_NE(gen().Ank(0x5C), gen().Ank(0xFC));  // yen and backslash differ
  EXPECT_EQ(gen().Ank(0x87), (Narrow{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));  // full block
  // Lower eighths rise: each has more dots than the one before.
  for (uint8_t c = 0x81; c <= 0x87; ++c) EXPECT_GT(Dots(gen().Ank(c)), Dots(gen().Ank(c - 1)));
  // Control names: two letters, one in each half of the cell, told apart from each other.
  const Narrow& sh = gen().Ank(0x01);
  EXPECT_GT(Dots(Narrow{sh[0], sh[1], sh[2], sh[3], sh[4], sh[5], sh[6], sh[7]}), 5);
  EXPECT_GT(Dots(Narrow{sh[8], sh[9], sh[10], sh[11], sh[12], sh[13], sh[14], sh[15]}), 5);
  EXPECT_NE(gen().Ank(0x01), gen().Ank(0x02));
  // Half-width date kanji made from the full-width glyphs.
  for (uint8_t c = 0xF1; c <= 0xF7; ++c) EXPECT_GT(Dots(gen().Ank(c)), 10) << int(c);
  for (uint8_t c : {0x7F, 0xA0, 0xF8, 0xFD}) EXPECT_EQ(Dots(gen().Ank(c)), 0) << int(c);
}

TEST_F(CharGenTest, RowTwelveBoxPiecesAreFullWidthAndMeetTheCellEdges) {
  // Horizontal heavy dash and the top-left corner: strokes reach the right edge; the
  // vertical piece does not touch the left and right edges.
  const JisPattern& h = gen().Jis(SjisToJis(0x86A7));
  const JisPattern& v = gen().Jis(SjisToJis(0x86A9));
  const JisPattern& tl = gen().Jis(SjisToJis(0x86B1));
  ASSERT_TRUE(h.wide && v.wide && tl.wide);
  auto anyBit = [](const Narrow& n, uint8_t mask) {
    for (uint8_t b : n)
      if (b & mask) return true;
    return false;
  };
  EXPECT_TRUE(anyBit(h.halves.left, 0x80));
  EXPECT_TRUE(anyBit(h.halves.right, 0x01));
  EXPECT_TRUE(anyBit(tl.halves.right, 0x01));
  EXPECT_FALSE(anyBit(tl.halves.left, 0x80));
  EXPECT_FALSE(anyBit(v.halves.left, 0x80));
  EXPECT_FALSE(anyBit(v.halves.right, 0x01));
  for (uint16_t sjis : {0x86B5, 0x86B9, 0x86BD}) {
    EXPECT_GT(Dots(gen().Jis(SjisToJis(sjis)).halves.left) +
                  Dots(gen().Jis(SjisToJis(sjis)).halves.right),
              10);
  }
  EXPECT_FALSE(gen().Jis(0x2B24).wide);  // the same piece at half width in row 11
}

TEST(MissingFontTest, AMissingFontFileIsAnErrorNotACrash) {
  MachineConfig config;
  config.fontPath = "/nonexistent/unifont.hex";
  Machine m(config);
  EXPECT_NE(m.chargen().error().find("/nonexistent/unifont.hex"), std::string::npos);
  EXPECT_EQ(Dots(m.chargen().Ank('A')), 0);
  EXPECT_FALSE(m.chargen().Jis(0x2422).wide && Dots(m.chargen().Jis(0x2422).halves.left) > 0);
}

}  // namespace
}  // namespace zovi::machine::chargen
