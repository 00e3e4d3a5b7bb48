#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/fkey_labels.h"
#include "app/preferences.h"
#include "browser/file_list.h"
#include "browser/list_view.h"
#include "browser/random.h"
#include "input/key_dispatch.h"
#include "machine/bios/keyboard.h"
#include "machine/mouse/mouse.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxr/mxr.h"
#include "platform/driver.h"
#include "platform/fkey.h"
#include "platform/program_data.h"
#include "playback/control_block.h"
#include "playback/controls.h"
#include "playback/devices_refresh.h"
#include "playback/play_selected.h"
#include "program/preferences.h"
#include "program/run_flags.h"
#include "support/mdx_builder.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using playback::kCbAttenuation;
using playback::kCbBaseSpeed;

std::string Label(LabelSet set) {
  return std::string(reinterpret_cast<const char*>(FkeyLabels(set, program::HL_JAPANESE)[0].data()),
                     6);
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

// Passes until `ms` of machine time have gone by since `from` (a pass takes about 1 ms).
void RunUntil(LoopRig& r, uint64_t from, uint64_t ms) {
  while (r.f.machine().clock().Now() < from + machine::MsToSamples(ms)) r.Pass();
}

TEST(MainLoopTest, AHeldScrollBarStepsOnceThenAfter400MsTenRowsASecond) {
  LoopRig r;
  for (int i = 0; i < 200; ++i) r.f.WriteFile("M" + std::to_string(i) + ".MDX", "x\r\n\x1a");
  program::Program& p = r.Ready();  // 201 songs: 26 rows of eight
  p.runFlags |= program::RF_MOUSE | program::RF_SONG_ENDED;
  auto rows = [&] { return p.fileList.cursor / 8; };
  machine::Mouse& mouse = r.f.machine().mouse();
  mouse.SetPosition(100, 370);  // DOWN bar
  mouse.SetButtons(true, false);
  r.Pass();
  const uint64_t pressed = r.f.machine().clock().Now();
  EXPECT_EQ(rows(), 1);  // at once
  RunUntil(r, pressed, 390);
  EXPECT_EQ(rows(), 1);
  RunUntil(r, pressed, 410);
  EXPECT_EQ(rows(), 2);
  RunUntil(r, pressed, 1410);  // ten more in the second after
  EXPECT_EQ(rows(), 12);
  mouse.SetPosition(100, 300);  // off the bar, still held: the list does not answer
  RunUntil(r, pressed, 1910);
  EXPECT_EQ(rows(), 12);
  mouse.SetPosition(100, 370);  // back on it: a row at once, then the pace goes on
  r.Pass();
  const uint64_t back = r.f.machine().clock().Now();
  EXPECT_EQ(rows(), 13);
  RunUntil(r, back, 90);
  EXPECT_EQ(rows(), 13);
  RunUntil(r, back, 110);
  EXPECT_EQ(rows(), 14);
  mouse.SetButtons(false, false);
  RunUntil(r, back, 1000);
  EXPECT_EQ(rows(), 14);
  EXPECT_FALSE(p.runFlags & program::RF_MOUSE_HELD);
  mouse.SetPosition(100, 260);  // UP bar: a new press steps at once, and repeats the same way
  mouse.SetButtons(true, false);
  r.Pass();
  const uint64_t again = r.f.machine().clock().Now();
  EXPECT_EQ(rows(), 13);
  RunUntil(r, again, 610);
  EXPECT_EQ(rows(), 10);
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

// Short songs A, B, C and SONG (entries 0 to 3) under ZOVI_AFTER_END, as the environment
// block holds it from boot.
class AfterEndRig {
 public:
  explicit AfterEndRig(const char* afterEnd) {
    if (afterEnd) setenv("ZOVI_AFTER_END", afterEnd, 1);
    testing::MdxSong song;
    song.tracks[0] = {0xB6, 0x1F, 0xF1, 0x00};  // 32 ticks, then the end
    for (const char* name : {"A.MDX", "B.MDX", "C.MDX"}) {
      song.title = name;
      r.f.WriteFile(name, testing::BuildMdx(song));
    }
    p = &r.Ready();
    unsetenv("ZOVI_AFTER_END");
    ReadPreferences(*p);
  }
  // RETURN on entry `i`, then the cursor each time a song starts, until `count` starts or
  // 5 s of passes (a song lasts about 0.4 s).
  std::vector<int> PlaysFrom(int i, size_t count) {
    browser::CursorTo(*p, i);
    playback::PlaySelected(*p);
    std::vector<int> plays{p->fileList.cursor};
    uint32_t loads = platform::DriverGetBufferCount(p->platform);
    const uint64_t start = r.f.machine().clock().Now();
    while (plays.size() < count &&
           r.f.machine().clock().Now() < start + machine::MsToSamples(5000)) {
      r.Pass();
      uint32_t now = platform::DriverGetBufferCount(p->platform);
      if (now != loads || Restarted()) plays.push_back(p->fileList.cursor);
      loads = now;
    }
    return plays;
  }
  // A restart without a load: the driver plays again after the poll saw the end.
  bool Restarted() {
    bool playing = platform::DriverGetStatus(p->platform) == 0x0000;
    bool restarted = playing && wasEnded_;
    wasEnded_ = p->runFlags & program::RF_SONG_ENDED;
    return restarted;
  }

  LoopRig r;
  program::Program* p = nullptr;

 private:
  bool wasEnded_ = false;
};

TEST(MainLoopTest, AfterASongsEndTheLoopStopsOrGoesOnAsZoviAfterEndSays) {
  struct Case {
    const char* value;
    int from;
    std::vector<int> plays;  // the cursor at each start, at most six
  };
  for (const Case& c :
       std::vector<Case>{{nullptr, 0, {0}},
                         {"stop", 1, {1}},
                         {"next", 0, {0, 1, 2, 3, 0, 1}},  // the first song after the last
                         {"next", 3, {3, 0, 1, 2, 3, 0}},
                         {"repeat", 1, {1, 1, 1, 1, 1, 1}}}) {
    AfterEndRig rig(c.value);
    EXPECT_EQ(rig.PlaysFrom(c.from, 6), c.plays) << (c.value ? c.value : "unset");
  }
}

TEST(MainLoopTest, AfterEndRandomDrawsFromTheShownRowsAndRepeatsWithTheSameSeed) {
  std::vector<int> first;
  for (int run = 0; run < 2; ++run) {
    AfterEndRig rig("random");
    browser::SeedRandom(*rig.p, 1234);
    std::vector<int> plays = rig.PlaysFrom(0, 6);
    ASSERT_EQ(plays.size(), 6u);
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_TRUE(plays[i] >= 1 && plays[i] <= 3);
    if (run == 0) first = plays;
    EXPECT_EQ(plays, first);
  }
}

TEST(MainLoopTest, AfterEndNextFollowsAFadeOutButNotAStopOrAFailedLoad) {
  AfterEndRig faded("next");
  testing::MdxSong slow;
  for (int i = 0; i < 10; ++i) slow.tracks[0].insert(slow.tracks[0].end(), {0xB6, 0xFF});
  slow.tracks[0].insert(slow.tracks[0].end(), {0xF1, 0x00});  // half a minute
  faded.r.f.WriteFile("A.MDX", testing::BuildMdx(slow));
  playback::PlaySelected(*faded.p);
  faded.r.Pass();
  playback::FadeOut(*faded.p);  // f3
  for (int i = 0; i < 10000 && faded.p->fileList.cursor == 0; ++i) faded.r.Pass();
  EXPECT_EQ(faded.p->fileList.cursor, 1);
  EXPECT_LT(faded.r.f.machine().clock().Now(), machine::MsToSamples(10000));  // before its end
  EXPECT_EQ(platform::DriverGetBufferCount(faded.p->platform), 2u);

  AfterEndRig stopped("next");
  playback::PlaySelected(*stopped.p);
  stopped.r.Pass();
  playback::StopSong(*stopped.p);  // f6
  for (int i = 0; i < 2500; ++i) stopped.r.Pass();
  EXPECT_EQ(platform::DriverGetBufferCount(stopped.p->platform), 1u);
  EXPECT_EQ(stopped.p->fileList.cursor, 0);

  AfterEndRig broken("next");
  broken.r.f.WriteFile("B.MDX", "not a song");
  EXPECT_EQ(broken.PlaysFrom(0, 6), (std::vector<int>{0}));
  EXPECT_EQ(broken.p->fileList.cursor, 1);  // B failed to load: nothing after it
  EXPECT_TRUE(broken.p->runFlags & program::RF_SONG_ENDED);
}

}  // namespace
}  // namespace zovi::app
