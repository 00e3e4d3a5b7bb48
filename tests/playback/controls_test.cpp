/*
 * Checks the single-step changes of speed, volume and detune and the pause, resume and stop calls.
 * Each step test writes a start value into the control block, steps once with a direction of +1, 0
 * or -1, and expects the new value both as the result and in the block. The pause test instead
 * plays a song and follows the driver's status word.
 */
#include "playback/controls.h"

#include <gtest/gtest.h>

#include "playback/control_block.h"
#include "playback_fixture.h"
#include "program/run_flags.h"

namespace zovi::playback {
namespace {

using testing::PlaybackFixture;

struct StepCase {
  int start, dir, expected;
};

TEST(StepBaseSpeedTest, StepsWithinMinus255ToPlus255AndWritesBothBytes) {
  for (StepCase c : {StepCase{255, +1, 255},
                     {-255, -1, -255},
                     {254, +1, 255},
                     {0, -1, -1},
                     {-20, 0, -20},
                     {-1, +1, 0},
                     {255, -1, 254}}) {
    PlaybackFixture f;
    program::Program& p = f.Ready();
    f.SetCbWord(kCbBaseSpeed, static_cast<int16_t>(c.start));
    EXPECT_EQ(StepBaseSpeed(p, c.dir), c.expected) << c.start << " " << c.dir;
    // The step from -1 to 0 turns FFFFh into 0000h, so writing one byte alone would leave a wrong
    // word.
    EXPECT_EQ(f.CbWord(kCbBaseSpeed), c.expected);
  }
}

TEST(StepVolumeTest, LouderStopsAtZeroAndQuieterAt127) {
  // The field holds attenuation, so louder (+1) lowers it: 5 becomes 4, and 0 is the loudest.
  for (StepCase c : {StepCase{0, +1, 0},
                     {127, -1, 127},
                     {5, +1, 4},
                     {5, -1, 6},
                     {126, -1, 127},
                     {1, +1, 0},
                     {40, 0, 40}}) {
    PlaybackFixture f;
    program::Program& p = f.Ready();
    f.SetCbByte(kCbAttenuation, static_cast<uint8_t>(c.start));
    EXPECT_EQ(StepVolume(p, c.dir), c.expected) << c.start << " " << c.dir;
    EXPECT_EQ(static_cast<int8_t>(f.CbByte(kCbAttenuation)), c.expected);
  }
}

TEST(StepDetuneTest, StaysStrictlyInsidePlusMinus767) {
  // The bounds themselves are excluded: 765 steps up to 766, and 766 stays put instead of reaching
  // 767.
  for (StepCase c : {StepCase{766, +1, 766},
                     {-766, -1, -766},
                     {765, +1, 766},
                     {0, -1, -1},
                     {300, 0, 300},
                     {766, -1, 765}}) {
    PlaybackFixture f;
    program::Program& p = f.Ready();
    f.SetCbWord(kCbMasterDetune, static_cast<int16_t>(c.start));
    EXPECT_EQ(StepDetune(p, c.dir), c.expected) << c.start << " " << c.dir;
    EXPECT_EQ(f.CbWord(kCbMasterDetune), c.expected);
  }
}

TEST(PauseSongTest, IsRefusedOnceTheSongHasEnded) {
  PlaybackFixture f;
  testing::MdxSong song;
  song.tracks[0] = {0xB6, 0xFF, 0xF1, 0x00};
  ASSERT_EQ(f.LoadAndPlay(song), 0);
  program::Program& p = f.program();
  f.RunMs(20);
  // Set by hand while the driver is still playing, so the status shows that the flag alone blocks
  // the pause.
  p.runFlags |= program::RF_SONG_ENDED;
  PauseSong(p);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x0000);  // still playing
  p.runFlags &= ~program::RF_SONG_ENDED;
  PauseSong(p);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x6000);
  ResumeSong(p);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x0000);
  StopSong(p);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x4000);
}

}  // namespace
}  // namespace zovi::playback
