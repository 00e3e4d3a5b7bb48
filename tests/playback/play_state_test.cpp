/*
 * Checks how polling the driver yields the state text, the ended flag and the cleanup after a
 * song. PollPlayState returns a text to show, or nullptr once the end has been dealt with, and the
 * tests let a song run out by running the emulated machine between the calls. Restarting must
 * bring the poll back from ended to playing.
 */
#include "playback/play_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "playback/control_block.h"
#include "playback/controls.h"
#include "playback/devices_refresh.h"
#include "playback_fixture.h"
#include "program/run_flags.h"

namespace zovi::playback {
namespace {

using testing::PlaybackFixture;

testing::MdxSong ShortSong() {
  testing::MdxSong song;
  song.tracks[0] = {0xB6, 0x0F, 0xF1, 0x00};  // one note of 16 ticks, then the end
  return song;
}

TEST(PollPlayStateTest, APlayingSongReadsNowPlaying) {
  PlaybackFixture f;
  ASSERT_EQ(f.LoadAndPlay(ShortSong()), 0);
  program::Program& p = f.program();
  // Set beforehand to show that the poll clears it for a playing song.
  p.runFlags |= program::RF_SONG_ENDED;
  const char* text = PollPlayState(p);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Now playing...");
  EXPECT_FALSE(p.runFlags & program::RF_SONG_ENDED);
}

TEST(PollPlayStateTest, APausedSongReadsNowStop) {
  PlaybackFixture f;
  ASSERT_EQ(f.LoadAndPlay(ShortSong()), 0);
  program::Program& p = f.program();
  PauseSong(p);
  const char* text = PollPlayState(p);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Now stop...   ");
  // As long as the playing text, so it covers that one completely.
  EXPECT_EQ(std::strlen(text), 14u);
}

TEST(PollPlayStateTest, AnEndedSongIsStoppedOnceAndNoticedOnEveryPass) {
  PlaybackFixture f;
  ASSERT_EQ(f.LoadAndPlay(ShortSong()), 0);
  program::Program& p = f.program();
  f.RunMs(2000);
  // Values other than zero, so the checks below show that the first poll after the end resets
  // them.
  f.SetCbWord(kCbBaseSpeed, 12);
  f.SetCbByte(kCbAttenuation, 30);
  f.SetCbWord(kCbMasterDetune, -40);

  const char* text = PollPlayState(p);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "              ");
  EXPECT_TRUE(p.runFlags & program::RF_SONG_ENDED);
  EXPECT_EQ(f.CbWord(kCbBaseSpeed), 0);
  EXPECT_EQ(f.CbByte(kCbAttenuation), 0);
  EXPECT_EQ(f.CbWord(kCbMasterDetune), 0);
  EXPECT_EQ(platform::DriverGetEndState(p.platform), 0);  // the notice was sent

  // Later passes change nothing but keep acknowledging the end.
  f.SetCbWord(kCbBaseSpeed, 7);
  // The 7 written after the end has to survive, because the reset belongs to the first poll alone.
  EXPECT_EQ(PollPlayState(p), nullptr);
  EXPECT_EQ(f.CbWord(kCbBaseSpeed), 7);
  EXPECT_TRUE(p.runFlags & program::RF_SONG_ENDED);
}

TEST(RestartSongTest, PlaysTheSongAgainFromItsStart) {
  PlaybackFixture f;
  ASSERT_EQ(f.LoadAndPlay(ShortSong()), 0);
  program::Program& p = f.program();
  f.RunMs(2000);
  // Takes the song through its end handling first, so the restart begins with the ended flag set.
  PollPlayState(p);
  RestartSong(p);
  EXPECT_STREQ(PollPlayState(p), "Now playing...");
  EXPECT_FALSE(p.runFlags & program::RF_SONG_ENDED);
}

}  // namespace
}  // namespace zovi::playback
