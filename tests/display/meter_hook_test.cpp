/*
 * Tests the level meter that the hook draws as text cells, two rows high, for sixteen channels.
 * Each test sets a channel's key state, runs the hook chain a counted number of times and reads
 * the bar from text memory. A key-on sets the level from the attenuation; later calls lower it,
 * slowly while held and faster after release.
 */
#include "display/meter_hook.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace zovi::display {
namespace {

using playback::CB_DISPLAY_ON;
using playback::CB_DRAW_ENABLE;

class MeterHookTest : public testing::DisplayFixture {
 protected:
  void SetUp() override {
    Ready();
    SetFlags(CB_DISPLAY_ON | CB_DRAW_ENABLE);
    InstallMeterHook(program());
  }
  // Upper and lower cell codes of channel k's bar.
  std::pair<uint16_t, uint16_t> Bar(int k) {
    // A channel takes two columns and the bar stands in the left one, so channel 15 is at column
    // 49 + 30 = 79.
    return {TextCode(49 + 2 * k, 2), TextCode(49 + 2 * k, 3)};
  }
};

TEST_F(MeterHookTest, KeyOnLevelFollowsTheAttenuation) {
  struct Case {
    int attenuation;
    uint16_t upper, lower;
  };
  // Level (127 - attenuation) >> 3: 0..7 in the lower cell, 8..15 rising in the upper one.
  const Case cases[] = {{0, 0x87, 0x87},  {8, 0x86, 0x87},   {56, 0x80, 0x87},
                        {64, 0x20, 0x87}, {100, 0x20, 0x83}, {127, 0x20, 0x80}};
  // Attenuation 56 gives 71 >> 3 = 8, the lowest step of the upper cell over a full lower one; 64
  // gives 63 >> 3 = 7, which leaves the upper cell blank.
  for (int k = 0; k < 6; ++k) KeyOn(k, 40, cases[k].attenuation);
  RunChain();
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(cases[k].attenuation);
    EXPECT_EQ(Bar(k), std::make_pair(cases[k].upper, cases[k].lower));
    EXPECT_EQ(TextCode(50 + 2 * k, 2), 0x20);
    EXPECT_EQ(TextCode(50 + 2 * k, 3), 0x20);
  }
}

TEST_F(MeterHookTest, SilentChannelsShowTheThinnestBarOnAllSixteen) {
  RunChain();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Bar(k), std::make_pair(uint16_t(0x20), uint16_t(0x80)));
}

TEST_F(MeterHookTest, HeldNoteSinksAfterSixCallsThenEveryFive) {
  KeyOn(3, 40, 0);  // level 15
  RunChain();
  Hold(3);
  RunChain(5);
  EXPECT_EQ(Bar(3).first, 0x87);  // still 15 after the key-on call and 5 more
  RunChain();
  EXPECT_EQ(Bar(3).first, 0x86);  // 14 on the 6th held call
  RunChain(4);
  EXPECT_EQ(Bar(3).first, 0x86);
  RunChain();
  EXPECT_EQ(Bar(3).first, 0x85);
}

TEST_F(MeterHookTest, ReleasedNoteSinksOnTheFirstCallThenEverySecond) {
  KeyOn(15, 40, 0);
  RunChain();
  Release(15);
  RunChain();
  EXPECT_EQ(Bar(15).first, 0x86);  // 14
  RunChain();
  EXPECT_EQ(Bar(15).first, 0x86);
  RunChain();
  EXPECT_EQ(Bar(15).first, 0x85);  // 13
  // From 13 at one step every two calls, 26 calls reach exactly 0.
  RunChain(26);
  EXPECT_EQ(Bar(15), std::make_pair(uint16_t(0x20), uint16_t(0x80)));  // down to 0, no lower
}

TEST_F(MeterHookTest, StandsStillWhileTheDisplayIsOffOrDrawingDisabled) {
  KeyOn(0, 40, 0);
  RunChain();
  Release(0);
  // Each value has just one of the two bits, so either one missing must freeze both the bar and
  // the stored level.
  for (uint8_t flags : {uint8_t(CB_DRAW_ENABLE), uint8_t(CB_DISPLAY_ON)}) {
    SetFlags(flags);
    RunChain(10);
    EXPECT_EQ(Bar(0), std::make_pair(uint16_t(0x87), uint16_t(0x87)));
    EXPECT_EQ(program().meterVoice[0].level, 15);
  }
}

TEST_F(MeterHookTest, LeavesTheCellAttributesAlone) {
  // Offset 100h is column 49, row 2: (80 + 48) * 2 = 256.
  machine().memory().Write8(machine::FarPtr{machine::kTextAttrSeg, 0x100}, 0x81);
  KeyOn(0, 40, 0);
  RunChain();
  EXPECT_EQ(AttrAt(49, 2), 0x81);
}

}  // namespace
}  // namespace zovi::display
