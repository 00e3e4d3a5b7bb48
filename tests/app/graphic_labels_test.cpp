/*
 * Checks the 8x8 font and the labels drawn with it by reading bytes back from the emulated
 * graphics planes. The font tests compare glyphs with the character generator's own patterns; the
 * label tests then use those glyphs as the expected picture. BuildSmallFont has to run before
 * DrawGraphicLabels, since the labels are made of its glyphs.
 */
#include "program/graphic_labels.h"

#include <gtest/gtest.h>

#include <array>

#include "app/small_font.h"
#include "machine/memory_map.h"
#include "platform/font.h"
#include "program/run_flags.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using testing::ProgramFixture;

uint8_t PlaneByte(ProgramFixture& f, int plane, int line, int byte) {
  return f.machine().memory().Read8(
      machine::FarPtr{machine::kPlaneSeg[plane], uint16_t(line * 80 + byte)});
}

TEST(SmallFontTest, LetterAIsTheHalfWidthAFoldedToEightRowsUnderAnEmptyTopRow) {
  ProgramFixture f;
  program::Program& prog = f.program();
  BuildSmallFont(prog);
  uint8_t source[18] = {};
  platform::FontRead(prog.platform, 0x8560, source);
  const uint8_t* glyph = program::SmallLetter(prog, 'A');
  EXPECT_EQ(glyph[0], 0);
  for (int k = 1; k < 8; ++k) {
    // The first 2 is for the size bytes ahead of the rows. For k = 1 this ORs source[2] and
    // source[3], and for k = 7 source[14] and source[15].
    EXPECT_EQ(glyph[k], source[2 + 2 * k - 2] | source[2 + 2 * k - 1]) << "row " << k;
  }
  // Needed because a blank source folded to a blank glyph would pass the comparisons above.
  int dots = 0;
  for (int k = 0; k < 8; ++k) dots += __builtin_popcount(glyph[k]);
  EXPECT_GT(dots, 6) << "a visible letter";
}

TEST(SmallFontTest, DigitsAndSymbolsComeFromTheirOwnCodes) {
  ProgramFixture f;
  program::Program& prog = f.program();
  BuildSmallFont(prog);
  uint8_t seven[18] = {};
  platform::FontRead(prog.platform, 0x8037, seven);
  // Glyph row 3 is the OR of source rows 4 and 5, found after the two size bytes.
  EXPECT_EQ(prog.smallFont.digits[7][3], seven[2 + 4] | seven[2 + 5]);
  // The space of the symbol table reads an unassigned cell: blank.
  for (uint8_t row : prog.smallFont.symbols[5]) EXPECT_EQ(row, 0);
  int colonDots = 0;
  for (uint8_t row : prog.smallFont.symbols[0]) colonDots += __builtin_popcount(row);
  EXPECT_GT(colonDots, 0) << "':' is drawn";
}

class GraphicLabelsTest : public ::testing::Test {
 protected:
  // Assigns both flag words outright, so a test sees exactly the bits it passes and nothing left
  // from set-up.
  void Draw(uint16_t runFlags, uint16_t envFlags) {
    program::Program& prog = f.program();
    BuildSmallFont(prog);
    prog.runFlags = runFlags;
    prog.envFlags = envFlags;
    program::DrawGraphicLabels(prog);
  }
  ProgramFixture f;
};

TEST_F(GraphicLabelsTest, ScrollBarsAreDottedBandsOnEverySecondLine) {
  Draw(0, 0);
  for (int line = 256; line <= 272; ++line) {
    EXPECT_EQ(PlaneByte(f, 0, line, 5), line % 2 == 0 ? 0xAA : 0x00) << line;
  }
  for (int line = 368; line <= 384; line += 2) EXPECT_EQ(PlaneByte(f, 0, line, 79), 0xAA);
  // The lines just outside the two bands must be empty; 386 is even, so a band running on too far
  // would show there.
  EXPECT_EQ(PlaneByte(f, 0, 255, 5), 0);
  EXPECT_EQ(PlaneByte(f, 0, 386, 5), 0);
}

TEST_F(GraphicLabelsTest, UpAndDownReplaceTheBandUnderThem) {
  Draw(0, 0);
  const program::Program& prog = f.program();
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(PlaneByte(f, 0, 260 + row, 39), program::SmallLetter(prog, 'U')[row]);
    EXPECT_EQ(PlaneByte(f, 0, 260 + row, 40), program::SmallLetter(prog, 'P')[row]);
    EXPECT_EQ(PlaneByte(f, 0, 372 + row, 38), program::SmallLetter(prog, 'D')[row]);
    EXPECT_EQ(PlaneByte(f, 0, 372 + row, 41), program::SmallLetter(prog, 'N')[row]);
  }
}

TEST_F(GraphicLabelsTest, MxrAndEndMarksFollowMxrAndTheMouse) {
  struct Case {
    uint16_t runFlags, envFlags;
    bool mxr, end;
  };
  for (Case c : {Case{0, 0, false, false}, Case{program::RF_MOUSE, 0, false, true},
                 Case{0, program::EF_MXR_RESIDENT, true, false}}) {
    // A new machine for each case, so marks drawn by an earlier case cannot remain in the planes.
    ProgramFixture g;
    program::Program& prog = g.program();
    BuildSmallFont(prog);
    prog.runFlags = c.runFlags;
    prog.envFlags = c.envFlags;
    program::DrawGraphicLabels(prog);
    bool mxr = false, end = false;
    for (int row = 0; row < 8; ++row) {
      // Collected over all eight rows because single rows of a glyph can be blank, as the top one
      // is.
      mxr |= PlaneByte(g, 2, 388 + row, 1) != 0;
      end |= PlaneByte(g, 1, 388 + row, 79) != 0;
    }
    EXPECT_EQ(mxr, c.mxr);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(PlaneByte(g, 2, 388 + 3, 1), c.mxr ? program::SmallLetter(prog, 'X')[3] : 0);
  }
}

}  // namespace
}  // namespace zovi::app
