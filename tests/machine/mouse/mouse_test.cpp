/*
 * Calls the mouse driver through int 33h and compares its answers with the state of the machine's
 * mouse object. Host input enters through SetPosition and SetButtons, and the program's side reads
 * it back with function 3. Most tests begin with function 0, which resets the driver to a known
 * range, position and hidden pointer. Ranges, the show counter and button presses persist between
 * calls, so the order of calls within a test matters.
 */
#include "machine/mouse/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"

namespace zovi::machine {
namespace {

Regs Call(Machine& m, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.cx = cx;
  r.dx = dx;
  m.Interrupt(0x33, r);
  return r;
}

TEST(MouseTest, ResetDetectsTwoButtonsAndHidesTheCentredPointer) {
  Machine m;
  // Narrows the x range and shows the pointer first, so that the reset has something to undo.
  Call(m, 7, 100, 200);
  Call(m, 1);
  Regs r = Call(m, 0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_FALSE(m.mouse().PointerShown());
  EXPECT_EQ(m.mouse().X(), 320);
  EXPECT_EQ(m.mouse().Y(), 200);
  EXPECT_EQ(m.mouse().minX(), 0);
  EXPECT_EQ(m.mouse().maxX(), 639);
}

TEST(MouseTest, ShowCounterNeedsAsManyShowsAsHidesAndNeverGoesAboveZero) {
  Machine m;
  // The pointer shows while the counter is 0. It goes -1 after reset, 0 on show, 0 again on the
  // second show, then -1 and -2 on the hides; two shows are needed to get back to 0.
  Call(m, 0);
  Call(m, 1);
  EXPECT_TRUE(m.mouse().PointerShown());
  Call(m, 1);  // stays at 0
  Call(m, 2);
  EXPECT_FALSE(m.mouse().PointerShown());
  Call(m, 2);
  Call(m, 1);
  EXPECT_FALSE(m.mouse().PointerShown());
  Call(m, 1);
  EXPECT_TRUE(m.mouse().PointerShown());
}

TEST(MouseTest, PositionStaysInsideTheRange) {
  Machine m;
  Call(m, 0);
  Call(m, 7, 631, 8);  // given the wrong way round
  Call(m, 8, 48, 399);
  EXPECT_EQ(m.mouse().minX(), 8);
  EXPECT_EQ(m.mouse().maxX(), 631);
  Call(m, 4, 0, 0);
  Regs r = Call(m, 3);
  EXPECT_EQ(r.cx, 8);
  EXPECT_EQ(r.dx, 48);
  m.mouse().SetPosition(1000, 300);
  EXPECT_EQ(m.mouse().X(), 631);
  EXPECT_EQ(m.mouse().Y(), 300);
  // FFF0h is -16 as a signed value and is held at the minimum, 8. Taken as unsigned it would end
  // at the maximum, 631.
  Call(m, 4, 0xFFF0, 350);  // negative x
  EXPECT_EQ(m.mouse().X(), 8);
  // The pointer stood at y = 350, below the new lower edge, so setting the range alone moves it to
  // 272.
  Call(m, 8, 256, 272);  // a new range pulls the pointer in
  EXPECT_EQ(m.mouse().Y(), 272);
}

TEST(MouseTest, ReadGivesButtonsAsBitsAndThePosition) {
  Machine m;
  Call(m, 0);
  m.mouse().SetPosition(123, 45);
  const struct {
    bool left, right;
    uint16_t bx;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (auto c : cases) {
    m.mouse().SetButtons(c.left, c.right);
    Regs r = Call(m, 3);
    EXPECT_EQ(r.bx, c.bx);
    EXPECT_EQ(r.cx, 123);
    EXPECT_EQ(r.dx, 45);
  }
}

// What the host sets between two reads, and what those reads and the one after show.
TEST(MouseTest, APressIsSeenByAReadEvenWhenReleasedBeforeIt) {
  const struct {
    const char* what;
    std::vector<bool> before;  // left button states set before the first read
    std::vector<bool> between;
    uint16_t first, second;
  } cases[] = {
      {"press and release inside one poll", {true, false}, {}, 1, 0},
      {"held across reads", {true}, {}, 1, 1},
      {"released after a read", {true}, {false}, 1, 0},
      {"two presses inside one poll count as one", {true, false, true, false}, {}, 1, 0},
      {"no press", {false}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine for each case keeps a press left over from one case out of the next.
    Machine m;
    Call(m, 0);
    for (bool down : c.before) m.mouse().SetButtons(down, false);
    EXPECT_EQ(Call(m, 3).bx, c.first);
    for (bool down : c.between) m.mouse().SetButtons(down, false);
    EXPECT_EQ(Call(m, 3).bx, c.second);
  }
}

TEST(MouseTest, AbsentDriverLeavesTheRegistersAlone) {
  MachineConfig config;
  config.mouse.present = false;
  Machine m(config);
  Regs r = Call(m, 0);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
  Call(m, 1);
  EXPECT_FALSE(m.mouse().PointerShown());
  // The interrupt must simply return when the driver is absent; programs call function 0 to detect
  // it and take an unchanged AX of 0 as no mouse.
  EXPECT_TRUE(m.code().faults().empty());
}

}  // namespace
}  // namespace zovi::machine
