/*
 * Covers the two steps from terminal mouse reports to the PC-98 mouse: DotOfCell scales a cell to
 * a dot of the 640 x 400 screen, and MouseButtons times presses and releases in samples.
 */
#include "host/tty/mouse_input.h"

#include <gtest/gtest.h>

#include <limits>

#include "machine/clock.h"

namespace zovi::host::tty {
namespace {

struct DotCase {
  int col, row, rows;
  Dot dot;
};

// With 20 rows a cell is 20 dots high, so row 19 gives 19 * 20 + 10 = 390; columns are 8 dots
// wide.
const DotCase kDotCases[] = {
    {0, 0, 25, {4, 8}},       {79, 24, 25, {636, 392}},  {10, 3, 25, {84, 56}}, {0, 0, 20, {4, 10}},
    {79, 19, 20, {636, 390}}, {200, 60, 25, {636, 392}},  // outside a large terminal: the last cell
    {-1, -1, 25, {4, 8}},
};

TEST(MouseInput, ACellReportBecomesTheDotAtItsCentre) {
  for (const DotCase& c : kDotCases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row << "/" << c.rows);
    EXPECT_EQ(DotOfCell(c.col, c.row, c.rows), c.dot);
  }
}

constexpr uint64_t kHold = MouseButtons::kMinHoldMs * machine::kSampleRate / 1000;

// TakeChanged clears what it reports, so it is false until the release lands, exactly kHold
// samples after the press. With nothing pending, NextDue is the largest value.
TEST(MouseInput, AReleaseArrivingWithItsPressIsHeldBackUntilTheClickIsSeen) {
  MouseButtons b;
  b.Press(Button::Left, 1000);
  b.Release(Button::Left, 1000);
  EXPECT_TRUE(b.left());
  EXPECT_TRUE(b.TakeChanged());
  EXPECT_EQ(b.NextDue(), 1000 + kHold);
  b.Update(1000 + kHold - 1);
  EXPECT_TRUE(b.left());
  EXPECT_FALSE(b.TakeChanged());
  b.Update(1000 + kHold);
  EXPECT_FALSE(b.left());
  EXPECT_TRUE(b.TakeChanged());
  EXPECT_EQ(b.NextDue(), std::numeric_limits<uint64_t>::max());
}

TEST(MouseInput, ALateReleaseTakesEffectAtOnceAndButtonsAreIndependent) {
  MouseButtons b;
  b.Press(Button::Right, 0);
  b.Press(Button::Left, 0);
  b.Release(Button::Right, 10 * kHold);
  EXPECT_FALSE(b.right());
  EXPECT_TRUE(b.left());
  b.Release(Button::Left, 10 * kHold);
  EXPECT_FALSE(b.left());
}

// The second press must cancel the pending release, or the late Update would let the button go.
TEST(MouseInput, APressAfterAHeldBackReleaseKeepsTheButtonDown) {
  MouseButtons b;
  b.Press(Button::Left, 0);
  b.Release(Button::Left, 0);
  b.Press(Button::Left, 10);
  b.Update(10 * kHold);
  EXPECT_TRUE(b.left());
}

}  // namespace
}  // namespace zovi::host::tty
