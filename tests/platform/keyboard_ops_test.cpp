/*
 * Feeds key events to the emulated keyboard and checks what the keyboard operations report, from
 * polling to reset.
 */
#include <gtest/gtest.h>

#include "machine/bios/keyboard.h"
#include "machine/machine.h"
#include "platform/keyboard.h"

namespace zovi::platform {
namespace {

TEST(KeyboardOpsTest, OperationsFollowTheBiosConventions) {
  machine::Machine m;
  Platform p{&m};
  machine::Keyboard& kb = m.keyboard();
  EXPECT_EQ(KbdPollKey(p), 0);
  kb.KeyDown(machine::kKeyShift);
  kb.KeyDown(uint8_t(machine::kKeyF1 + 1));
  EXPECT_EQ(KbdShiftState(p), KS_SHIFT);
  EXPECT_EQ(KbdPollKey(p), 0x8300);  // SHIFT+f2 is f12
  kb.PressKey(0x1C, 0x0D);
  kb.PressKey(0x01, 0x31);
  EXPECT_EQ(KbdWaitKey(p), 0x1C0D);
  // Drops the key 0131h still waiting, but SHIFT is held down and keeps its state.
  KbdReset(p);
  EXPECT_EQ(KbdPollKey(p), 0);
  EXPECT_EQ(KbdShiftState(p), KS_SHIFT);
}

}  // namespace
}  // namespace zovi::platform
