/*
 * Checks that part selection, the driver's part devices and the label row on screen stay in step.
 * PCM parts are bits of a mask in the control block, while the other parts are muted by giving
 * them device 0 in the driver. RefreshDevices copies the driver's assignments into the program,
 * and TogglePartMask falls back on that copy when it unmutes, so the order of the two calls
 * matters.
 */
#include "playback/part_selection.h"

#include <gtest/gtest.h>

#include "platform/program_data.h"
#include "playback/control_block.h"
#include "playback/devices_refresh.h"
#include "playback_fixture.h"
#include "program/data_segment.h"

namespace zovi::playback {
namespace {

using testing::PlaybackFixture;

// Attribute bytes of the label row: 403h cyan underlined, 605h magenta reversed underlined.
constexpr uint8_t kOn = 0xA9;
constexpr uint8_t kOff = 0x6D;

// Reads the eight devices from the address the driver call returns, not from the program's own
// copy.
std::array<uint8_t, 8> DriverDevices(program::Program& p) {
  std::array<uint8_t, 8> d{};
  platform::FarPtr at =
      platform::DriverGetPartDevices(p.platform, platform::ProgramData(p.platform, 0x100));
  platform::PeekBlock(p.platform, at, d.data(), d.size());
  return d;
}

TEST(SelectPcmPartsTest, ZeroTurnsAllOnDigitsToggleOthersOnlyRedraw) {
  PlaybackFixture f;
  program::Program& p = f.Ready();
  f.SetCbByte(kCbPcmPartMask, 0x0F);
  // Digit 3 flips bit 2: 0Fh becomes 0Bh. 9 and -1 match no part and leave the mask alone, and 0
  // sets all eight bits.
  EXPECT_EQ(SelectPcmParts(p, 3), 0x0B);
  EXPECT_EQ(SelectPcmParts(p, 9), 0x0B);
  EXPECT_EQ(SelectPcmParts(p, -1), 0x0B);
  EXPECT_EQ(f.CbByte(kCbPcmPartMask), 0x0B);
  EXPECT_EQ(f.TextAt(65, 4, 16), "P Q R S T U V W ");
  const uint8_t expected[8] = {kOn, kOn, kOff, kOn, kOff, kOff, kOff, kOff};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(f.AttrAt(65 + 2 * i, 4), expected[i]) << i;
    // The gap after each letter keeps the on attribute even when its part is off.
    EXPECT_EQ(f.AttrAt(66 + 2 * i, 4), kOn) << i;
  }
  EXPECT_EQ(SelectPcmParts(p, 0), 0xFF);
}

TEST(TogglePartMaskTest, MutesByDeviceZeroAndDrawsTheLetter) {
  PlaybackFixture f;
  program::Program& p = f.Ready();
  platform::DriverInitDevices(p.platform);
  RefreshDevices(p);
  ASSERT_EQ(p.assignedDevices[2], 3);
  EXPECT_EQ(TogglePartMask(p, 3), 0x04);
  // assignedDevices still holds 3 for this part, which is what the second toggle gives back.
  EXPECT_EQ(DriverDevices(p)[2], 0);
  EXPECT_EQ(DriverDevices(p)[1], 2);
  EXPECT_EQ(f.TextAt(49, 4, 16), "A B C D E F G H ");
  EXPECT_EQ(f.AttrAt(53, 4), kOff);
  EXPECT_EQ(f.AttrAt(51, 4), kOn);
  EXPECT_EQ(TogglePartMask(p, 3), 0x00);
  EXPECT_EQ(DriverDevices(p)[2], 3);
}

TEST(TogglePartMaskTest, APartMutedBeforeARefreshStaysOnDeviceZero) {
  PlaybackFixture f;
  program::Program& p = f.Ready();
  platform::DriverInitDevices(p.platform);
  RefreshDevices(p);
  TogglePartMask(p, 3);
  // This refresh copies the muted part's 0 over the remembered 3, while the mask bit stays set.
  RefreshDevices(p);
  EXPECT_EQ(p.assignedDevices[2], 0);
  EXPECT_EQ(p.partMask, 0x04);
  TogglePartMask(p, 3);  // unmuting gives back the assigned device, which is now 0
  EXPECT_EQ(DriverDevices(p)[2], 0);
}

TEST(RefreshDevicesTest, CopiesDevicesAndTypeNames) {
  PlaybackFixture f;
  program::Program& p = f.Ready();
  platform::DriverInitDevices(p.platform);
  RefreshDevices(p);
  EXPECT_EQ(p.assignedDevices, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_GE(p.deviceCount, 8);
  EXPECT_EQ(std::string(p.deviceTypeNames[1].data(), 4), "OPM1");
  EXPECT_EQ(std::string(p.deviceTypeNames[0].data(), 4), "NONE");
  EXPECT_EQ(p.partMask, 0);
}

TEST(ResetDevicesTest, TurnsEveryPcmPartOnAgain) {
  PlaybackFixture f;
  program::Program& p = f.Ready();
  f.SetCbByte(kCbPcmPartMask, 0x01);
  ResetDevices(p);
  EXPECT_EQ(f.CbByte(kCbPcmPartMask), 0xFF);
  EXPECT_EQ(DriverDevices(p), (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace zovi::playback
