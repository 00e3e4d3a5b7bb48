#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/fkey_labels.h"
#include "browser/file_list.h"
#include "input/key_dispatch.h"
#include "machine/bios/keyboard.h"
#include "machine/mouse/mouse.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxr/mxr.h"
#include "platform/driver.h"
#include "platform/fkey.h"
#include "platform/program_data.h"
#include "playback/control_block.h"
#include "playback/devices_refresh.h"
#include "playback/play_selected.h"
#include "program/run_flags.h"
#include "support/mdx_builder.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using playback::kCbAttenuation;
using playback::kCbBaseSpeed;

std::string Label(LabelSet set) {
  return std::string(reinterpret_cast<const char*>(FkeyLabels(set)[0].data()), 6);
}

class LoopRig {
 public:
  program::Program& Ready() {
    testing::MdxSong song;
    song.tracks[0] = {0xB6, 0x1F, 0xF1, 0x00};  // 32 ticks, then the end
    f.WriteFile("SONG.MDX", testing::BuildMdx(song));
    program::Program& p = f.program();
    p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
    p.runFlags |= program::RF_DRIVER_FOUND;
    platform::DriverInitDevices(p.platform);
    playback::RefreshDevices(p);
    browser::ScanDirectory(p);
    return p;
  }
  bool Pass() { return MainLoopPass(f.program(), state); }
  int16_t BaseSpeed() { return playback::CbWord(f.program(), kCbBaseSpeed); }
  std::string LabelOfF1() {
    uint8_t table[386];
    platform::FkeyReadAll(f.program().platform, table);
    return std::string(reinterpret_cast<char*>(table), 6);
  }

  testing::ProgramFixture f;
  MainLoopState state;
};

TEST(MainLoopTest, GrphHoldsPlus50AndItsReleaseRestoresTheSpeedExactly) {
  LoopRig r;
  program::Program& p = r.Ready();
  p.runFlags |= program::RF_SONG_ENDED;  // no song: the poll leaves the values alone
  for (int16_t speed : {-20, 200, -200}) {
    playback::SetCbWord(p, kCbBaseSpeed, speed);
    r.f.machine().keyboard().KeyDown(machine::kKeyGrph);
    r.Pass();
    EXPECT_EQ(r.BaseSpeed(), 50);
    r.Pass();
    EXPECT_EQ(r.BaseSpeed(), 50);
    r.f.machine().keyboard().KeyUp(machine::kKeyGrph);
    r.Pass();
    EXPECT_EQ(r.BaseSpeed(), speed);
  }
}

TEST(MainLoopTest, ShiftSwapsTheLabelsWithinOnePassEachWay) {
  LoopRig r;
  r.Ready();
  r.Pass();
  std::string normal = r.LabelOfF1();
  EXPECT_EQ(normal, Label(LabelSet::Normal));
  r.f.machine().keyboard().KeyDown(machine::kKeyShift);
  r.Pass();
  EXPECT_EQ(r.LabelOfF1(), Label(LabelSet::Shift));
  r.f.machine().keyboard().KeyUp(machine::kKeyShift);
  r.Pass();
  EXPECT_EQ(r.LabelOfF1(), normal);
}

TEST(MainLoopTest, AFadedSongIsStoppedAtAttenuation120) {
  LoopRig r;
  program::Program& p = r.Ready();
  playback::PlaySelected(p);
  r.Pass();
  ASSERT_EQ(platform::DriverGetStatus(p.platform), 0x0000);
  playback::SetCbByte(p, kCbAttenuation, 120);
  r.Pass();
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x4000);
  r.Pass();  // the poll handles the end and sets the attenuation back to 0
  EXPECT_EQ(playback::CbByte(p, kCbAttenuation), 0);
  EXPECT_TRUE(p.runFlags & program::RF_SONG_ENDED);
}

TEST(MainLoopTest, AnEndedSongStartsAgainOnlyWithRepeat) {
  LoopRig r;
  for (bool repeat : {false, true}) {
    LoopRig t;
    program::Program& p = t.Ready();
    if (repeat) p.envFlags |= program::EF_REPEAT;
    playback::PlaySelected(p);
    for (int i = 0; i < 1000; ++i) t.Pass();  // 1 ms a pass: the song is long over
    bool playing = false;
    for (int i = 0; i < 3; ++i) {
      t.Pass();
      playing |= platform::DriverGetStatus(p.platform) == 0x0000;
    }
    EXPECT_EQ(playing, repeat) << repeat;
  }
}

TEST(MainLoopTest, HoldingTheDownBarMovesARowEveryPassUntilTheListEnds) {
  LoopRig r;
  for (int i = 0; i < 30; ++i) {
    r.f.WriteFile("M" + std::to_string(i) + ".MDX", "x\r\n\x1a");
  }
  program::Program& p = r.Ready();  // SONG.MDX and M0..M29: 31 entries, rows of eight
  p.runFlags |= program::RF_MOUSE | program::RF_SONG_ENDED;
  r.f.machine().mouse().SetPosition(100, 370);
  r.f.machine().mouse().SetButtons(true, false);
  std::vector<int> cursors;
  for (int i = 0; i < 5; ++i) {
    r.Pass();
    cursors.push_back(p.fileList.cursor);
  }
  EXPECT_EQ(cursors, (std::vector<int>{8, 16, 24, 24, 24}));  // no row below 24 + 8
  r.f.machine().mouse().SetButtons(false, false);
  r.Pass();
  EXPECT_FALSE(p.runFlags & program::RF_MOUSE_HELD);
}

TEST(MainLoopTest, EscEndsTheLoop) {
  LoopRig r;
  program::Program& p = r.Ready();
  p.runFlags |= program::RF_SONG_ENDED;  // no song: the poll leaves the base speed alone
  machine::Keyboard& keys = r.f.machine().keyboard();
  // A pass reports ESC as the end, another key (INS: one step of the base speed) as going on.
  keys.PressKey(input::kScanIns, 0x00);
  ASSERT_TRUE(r.Pass());
  EXPECT_EQ(r.BaseSpeed(), -1);
  keys.PressKey(0x00, 0x1B);
  ASSERT_FALSE(r.Pass());
  // The loop acts on the keys before ESC and stops at it, leaving the key after it waiting.
  keys.PressKey(input::kScanIns, 0x00);
  keys.PressKey(0x00, 0x1B);
  keys.PressKey(input::kScanIns, 0x00);
  MainLoop(p);
  EXPECT_EQ(r.BaseSpeed(), -2);
  EXPECT_TRUE(keys.HasWaitingKey());
}

TEST(MainLoopTest, WithMxrADeviceChangeBehindOurBackIsPickedUp) {
  LoopRig r;
  r.f.config.mxr.present = true;
  program::Program& p = r.Ready();
  p.envFlags |= program::EF_MXR_RESIDENT;
  r.Pass();
  uint8_t devices[8] = {2, 1, 3, 4, 5, 6, 7, 8};
  platform::FarPtr at = platform::ProgramData(p.platform, 0x1000);
  platform::PokeBlock(p.platform, at, devices, 8);
  platform::DriverSetPartDevices(p.platform, at);
  r.Pass();
  EXPECT_EQ(p.assignedDevices[0], 2);
  EXPECT_EQ(p.seenPartDevices[0], 2);
  EXPECT_GT(r.f.machine().mxr().idleCalls(), 0u);
}

}  // namespace
}  // namespace zovi::app
