/*
 * Moves and clicks the emulated mouse and checks the samples the platform calls return, with the
 * driver present and absent.
 */
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "platform/mouse.h"

namespace zovi::platform {
namespace {

TEST(MouseOpsTest, OperationsUseTheDriverConventions) {
  machine::Machine m;
  Platform p{&m};
  EXPECT_EQ(MouseReset(p), 0);
  MouseShow(p);
  EXPECT_TRUE(m.mouse().PointerShown());
  MouseSetRange(p, 8, 631, 48, 399);
  MouseSetPos(p, 320, 300);
  m.mouse().SetButtons(false, true);
  MouseSample s = MouseRead(p);
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.right, 1);
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 300);
  // Both coordinates lie outside the range set above, so they are clamped to its nearest edges,
  // 700 to 631 and 10 to 48.
  MouseSetPos(p, 700, 10);
  s = MouseRead(p);
  EXPECT_EQ(s.x, 631);
  EXPECT_EQ(s.y, 48);
  MouseHide(p);
  EXPECT_FALSE(m.mouse().PointerShown());
}

TEST(MouseOpsTest, ResetReportsAMissingDriver) {
  machine::MachineConfig config;
  config.mouse.present = false;
  machine::Machine m(config);
  Platform p{&m};
  EXPECT_EQ(MouseReset(p), -1);
  MouseSample s = MouseRead(p);  // the empty routine leaves the registers zero
  EXPECT_EQ(s.left + s.right, 0);
}

}  // namespace
}  // namespace zovi::platform
