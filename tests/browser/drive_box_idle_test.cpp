// The drive box waiting for a choice gives the processor up.
#include <gtest/gtest.h>

#include "browser/drive_box.h"
#include "browser_fixture.h"
#include "diskerr/critical_error.h"
#include "machine/bios/keyboard.h"
#include "platform/dos.h"
#include "program/run_flags.h"
#include "support/held_open.h"

namespace zovi::browser {
namespace {

// The parameter says whether RF_MOUSE is set, so the wait is measured both with the mouse and with
// keys alone.
class DriveBoxIdleTest : public BrowserTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Processor use only means something against real time, hence the wall clock.
    env.config.clock = machine::Clock::Mode::Wall;
    diskerr::InstallCriticalErrorHandler(prog());
    if (GetParam()) prog().runFlags |= program::RF_MOUSE;
  }
};

TEST_P(DriveBoxIdleTest, OpenForTenSecondsUsesLittleOfACore) {
  machine::Machine& m = env.machine();
  // The box counts as open once its "Drive?" text is on the screen, and ESC closes it so that
  // SelectDrive can return.
  testing::HeldOpen held(
      m, [&] { return env.TextAt(36, 12, 6) == "Drive?"; }, [] {},
      [&] { m.keyboard().PressKey(0x00, 0x1B); });
  SelectDrive(prog());
  ASSERT_GE(held.CpuShare(), 0) << "the box closed before the time was up";
  RecordProperty("cpu_permille", int(held.CpuShare() * 1000));
  EXPECT_LT(held.CpuShare(), testing::HeldOpen::Bound());
  // Leaving by ESC must not change the drive.
  EXPECT_EQ(platform::DosGetDrive(prog().platform), 0);
}

INSTANTIATE_TEST_SUITE_P(Input, DriveBoxIdleTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithMouse" : "KeysOnly"; });

}  // namespace
}  // namespace zovi::browser
