// The device select screen waiting for a held button to come up gives the processor up.
#include <gtest/gtest.h>

#include "devices/device_screen.h"
#include "devices/devices_fixture.h"
#include "machine/bios/keyboard.h"
#include "machine/mouse/mouse.h"
#include "program/run_flags.h"
#include "support/held_open.h"

namespace zovi::devices {
namespace {

TEST_F(DevicesTest, AClickHeldForTenSecondsUsesLittleOfACore) {
  env.config.clock = machine::Clock::Mode::Wall;
  program::Program& p = Ready();
  p.runFlags |= program::RF_MOUSE;
  SetDriverDevices({});
  machine::Machine& m = env.machine();
  testing::HeldOpen held(
      m, [&] { return env.TextAt(58, 10, 13) == "Device Select"; },
      [&] {
        m.mouse().SetPosition(520, 160);  // part A's device name
        m.mouse().SetButtons(true, false);
      },
      [&] {
        m.mouse().SetButtons(false, false);
        m.keyboard().PressKey(0x00, 0x1B);
      });
  SelectDevices(p);
  ASSERT_GE(held.CpuShare(), 0) << "the screen closed before the time was up";
  RecordProperty("cpu_permille", int(held.CpuShare() * 1000));
  EXPECT_LT(held.CpuShare(), testing::HeldOpen::Bound());
}

}  // namespace
}  // namespace zovi::devices
