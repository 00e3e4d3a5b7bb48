/*
 * Tests how the meter hook and the spectrum hook share the driver's hook slots with a hook that
 * was there before them. The fixture puts a recording hook in front of the driver's own, so after
 * both installs a call runs spectrum, meter, recorder, driver. Each of the two display hooks keeps
 * the address it replaced in its own link, which is why the tests remove them in the reverse order
 * of installation. The recorder's entries show both that the chain was followed and with which
 * registers.
 */
#include "display/hook_chain.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/meter_hook.h"
#include "display/note_bins_hook.h"
#include "display_fixture.h"

namespace zovi::display {
namespace {

using playback::CB_DISPLAY_ON;
using playback::CB_DRAW_ENABLE;

// Another resident program's hook, put in the chain before the program starts: it records
// the registers it is entered with and jumps on to the hook it replaced.
class HookChainTest : public testing::DisplayFixture {
 protected:
  void SetUp() override {
    program::Program& p = Ready();
    // The driver's own hooks are read before the recorder goes in, since its lambda jumps on to
    // driverFirst.
    platform::DriverGetHooks(p.platform, &driverFirst, &driverSecond);
    foreign = platform::InstallFarRoutine(
        p.platform,
        [this](platform::HookRegs& r) {
          entries.push_back(r);
          platform::CallFar(program().platform, driverFirst, r);
        },
        "another program's hook");
    // No routine is installed here by the fixture; the tests only compare the address to see that
    // the second hook survives each install and removal.
    foreignSecond = platform::FarPtr{0x0E80, 0x0040};
    platform::DriverSetHooks(p.platform, foreign, foreignSecond);
  }
  std::pair<platform::FarPtr, platform::FarPtr> Hooks() {
    platform::FarPtr a, b;
    platform::DriverGetHooks(program().platform, &a, &b);
    return {a, b};
  }

  platform::FarPtr driverFirst, driverSecond, foreign, foreignSecond;
  std::vector<platform::HookRegs> entries;
};

TEST_F(HookChainTest, BothHooksRunBeforeTheOneTheyFoundAndPassItTheDriversRegisters) {
  SetFlags(CB_DISPLAY_ON | CB_DRAW_ENABLE);
  InstallMeterHook(program());
  InstallSpectrumHook(program());
  // The hook installed last is called first: spectrum links to meter, and meter links to the
  // recorder.
  EXPECT_EQ(program().spectrumHookLink.first, program().meterHookLink.routine);
  EXPECT_EQ(program().meterHookLink.first, foreign);
  EXPECT_EQ(Hooks().second, foreignSecond);  // ES:CX passed through as read
  KeyOn(0, 40, 0);
  RunChain();
  // One entry for one chain call shows that neither display hook skips the old hook or calls it
  // twice.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].bp, work.off);
  EXPECT_EQ(entries[0].ss, work.seg);
  EXPECT_EQ(entries[0].dx, recordSize);
  EXPECT_EQ(TextCode(49, 2), 0x87);                 // the meter ran
  EXPECT_EQ(program().spectrumVoice[0].level, 31);  // and the spectrum
  EXPECT_TRUE(machine().code().faults().empty());
}

TEST_F(HookChainTest, HooksChainEvenWhileTheDisplayIsOff) {
  SetFlags(0);
  InstallMeterHook(program());
  InstallSpectrumHook(program());
  // The display flags may stop the drawing but never the jump onward, so three calls still give
  // three entries.
  RunChain(3);
  EXPECT_EQ(entries.size(), 3u);
}

TEST_F(HookChainTest, RemovalInReverseOrderPutsTheChainBackAsItWas) {
  InstallMeterHook(program());
  InstallSpectrumHook(program());
  RemoveSpectrumHook(program());
  EXPECT_EQ(Hooks().first, program().meterHookLink.routine);
  RemoveMeterHook(program());
  EXPECT_EQ(Hooks(), std::make_pair(foreign, foreignSecond));
  RunChain();
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_TRUE(machine().code().faults().empty());
  // Removing again changes nothing.
  RemoveMeterHook(program());
  EXPECT_EQ(Hooks(), std::make_pair(foreign, foreignSecond));
}

TEST_F(HookChainTest, TheDriverCallsTheHooksOnItsTicks) {
  SetFlags(CB_DISPLAY_ON | CB_DRAW_ENABLE);
  InstallMeterHook(program());
  for (int i = 0; i < 100; ++i) {
    machine().clock().AdvanceMs(1);
    machine().Service();
  }
  EXPECT_GT(entries.size(), 5u);
  EXPECT_EQ(TextCode(49, 3), 0x80);  // silent channels drawn by the meter
}

}  // namespace
}  // namespace zovi::display
