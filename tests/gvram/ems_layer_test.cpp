/*
 * Checks how the platform's EMS calls report a missing manager, its version and a failed
 * allocation. Each case builds its own fixture, and those that need a certain manager set the mode
 * in its config before they first ask for the program.
 */
#include <gtest/gtest.h>

#include "machine/ems/ems.h"
#include "machine/machine.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "support/program_fixture.h"

namespace zovi::gvram {
namespace {

using machine::EmsSettings;
using testing::ProgramFixture;

TEST(EmsLayerTest, NoManagerNameMeansNotInstalledAndTheManagerIsNotCalled) {
  ProgramFixture f;
  platform::Platform& p = f.program().platform;
  int calls = 0;
  // A manager whose device header lost its name: EmsCheck must not call it.
  platform::FarPtr vector = platform::DosGetVector(p, 0x67);
  // The manager's eight-character device name starts at offset 000Ah of the segment its vector
  // names; changing the last character is enough to break the match.
  f.machine().memory().Write8(machine::FarPtr{vector.seg, 0x000A + 7}, '1');
  // The counter takes the manager's place at the address the vector names.
  f.machine().code().AddAt(
      machine::FarPtr{vector.seg, vector.off},
      [&](machine::Regs& r) {
        ++calls;
        r.set_ah(0);
      },
      "counting");
  EXPECT_EQ(platform::EmsCheck(p), 0xFFFF);
  EXPECT_EQ(calls, 0);
}

TEST(EmsLayerTest, AbsentManagerIsNotInstalled) {
  ProgramFixture f;
  f.config.ems.mode = EmsSettings::Mode::Absent;
  EXPECT_EQ(platform::EmsCheck(f.program().platform), 0xFFFF);
}

TEST(EmsLayerTest, VersionIsPackedDecimal) {
  for (auto [mode, version] : {std::pair{EmsSettings::Mode::Present, 0x40},
                               std::pair{EmsSettings::Mode::Version32, 0x32}}) {
    ProgramFixture f;
    f.config.ems.mode = mode;
    uint16_t got = 0;
    EXPECT_EQ(platform::EmsCheck(f.program().platform), 0);
    EXPECT_EQ(platform::EmsGetVersion(f.program().platform, got), 0);
    // Each hex digit is one decimal digit: 40h is version 4.0, 32h is 3.2.
    EXPECT_EQ(got, version);
  }
}

TEST(EmsLayerTest, FailingCallHandsItsStatusBackUnchanged) {
  ProgramFixture f;
  f.config.ems.mode = EmsSettings::Mode::NoPages;
  uint16_t handle = 0;
  uint16_t status = platform::EmsAllocate(f.program().platform, 8, handle);
  // EMS error codes have bit 7 set and fill one byte, so the range also shows that nothing else is
  // left in the upper half of the word.
  EXPECT_GE(status, 0x80);
  EXPECT_LE(status, 0xFF);
}

}  // namespace
}  // namespace zovi::gvram
