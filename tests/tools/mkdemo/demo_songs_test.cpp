// The demo folder's songs through the machine's own driver: accepted, as long as composed,
// and audible without clipping.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "banks.h"
#include "demo_folder.h"
#include "machine/mxdrv/mdx_file.h"
#include "song_player.h"

namespace zovi::tools {
namespace {

struct Composed {
  std::string path;
  SongPlan plan;
  ComposedSong song;
};

std::vector<Composed> Compose() {
  std::vector<Composed> out;
  for (DemoSong& s : DemoSongs()) {
    std::string error;
    auto song = ComposeSong(s.plan, &error);
    EXPECT_TRUE(song) << s.path << ": " << error;
    if (song) out.push_back({s.path, s.plan, std::move(*song)});
  }
  return out;
}

const PdxBank* BankFor(const std::string& pdx) {
  static const PdxBank drums = DrumBank();
  static const PdxBank pcm8 = Pcm8Bank();
  if (pdx.empty()) return nullptr;
  return pdx == "DRUMS.PDX" ? &drums : &pcm8;
}

TEST(DemoSongs, AreWellFormedMdxFilesOfTheRightShape) {
  const auto songs = Compose();
  ASSERT_EQ(songs.size(), 5u);
  for (const Composed& c : songs) {
    std::string reason;
    const auto parsed = machine::mxdrv::ParseMdx(c.song.mdx, &reason);
    ASSERT_TRUE(parsed) << c.path << ": " << reason;
    EXPECT_EQ(parsed->trackCount, c.plan.pcm8 ? 16 : 9) << c.path;
    EXPECT_EQ(parsed->body[parsed->trackOffset[0]] == 0xE8, c.plan.pcm8) << c.path;
    EXPECT_EQ(parsed->pdxName, c.plan.pdxName) << c.path;
    EXPECT_EQ(parsed->body.size() - parsed->voiceOffset, 27 * c.plan.voices.size()) << c.path;
    EXPECT_TRUE(c.song.loopTick) << c.path << " loops";
  }
}

TEST(DemoSongs, CoverTheKindsOfSongTheFolderPromises) {
  std::map<std::string, const Composed*> byPath;
  const auto songs = Compose();
  for (const Composed& c : songs) byPath[c.path] = &c;
  ASSERT_EQ(byPath.count("FMDEMO.MDX") + byPath.count("DRUMS.MDX") + byPath.count("PCM8DEMO.MDX") +
                byPath.count("LONGPLAY.MDX") + byPath.count("MORE/BONUS.MDX"),
            5u);
  EXPECT_TRUE(byPath["FMDEMO.MDX"]->plan.pdxName.empty());
  EXPECT_EQ(byPath["DRUMS.MDX"]->plan.pdxName, "DRUMS.PDX");
  EXPECT_TRUE(byPath["PCM8DEMO.MDX"]->plan.pcm8);
  const double longest = byPath["LONGPLAY.MDX"]->song.seconds;
  EXPECT_GE(longest, 60.0);
  EXPECT_LE(longest, 90.0);
  for (const Composed& c : songs) EXPECT_GE(c.song.seconds, 10.0) << c.path;
}

// At base speed +255 every tick is 16 samples, so two passes take a moment to run. The driver
// must count exactly the ticks the composer wrote: the intro and two passes of the loop, and
// one more for the tick that reads the final loop jump.
TEST(DemoSongs, PlayForTheirComposedLengthThroughTheDriver) {
  for (const Composed& c : Compose()) {
    ASSERT_TRUE(c.song.loopTick) << c.path;
    test::SongPlayer player;
    ASSERT_TRUE(player.Load(c.song.mdx, BankFor(c.plan.pdxName))) << c.path;
    player.SetBaseSpeed(255);
    player.Play(2);
    const uint32_t ticks = 2 * c.song.ticks - *c.song.loopTick;
    ASSERT_TRUE(player.Run(ticks * 16.0 / 62500.0 + 1.0, 16)) << c.path << " did not end";
    EXPECT_EQ(player.Ticks(), ticks + 1) << c.path;
  }
}

TEST(DemoSongs, SoundWithoutClippingAtTheirOwnTempo) {
  for (const Composed& c : Compose()) {
    test::SongPlayer player;
    ASSERT_TRUE(player.Load(c.song.mdx, BankFor(c.plan.pdxName))) << c.path;
    player.Play(2);
    EXPECT_FALSE(player.Run(3.0)) << c.path;
    EXPECT_GT(player.Sound().RmsDb(), -40.0) << c.path;
    EXPECT_EQ(player.Sound().Clipped(), 0u) << c.path;
  }
}

// The PCM tracks must be what sounds in the drum and PCM8 songs: without their bank the
// level drops (10 s: past the quiet intro of the long song).
TEST(DemoSongs, DrumTracksPlayTheBanksSamples) {
  for (const Composed& c : Compose()) {
    if (c.plan.pdxName.empty()) continue;
    double rms[2];
    for (int withBank = 0; withBank < 2; ++withBank) {
      test::SongPlayer player;
      ASSERT_TRUE(player.Load(c.song.mdx, withBank ? BankFor(c.plan.pdxName) : nullptr));
      player.Play(2);
      player.Run(10.0);
      rms[withBank] = player.Sound().RmsDb();
    }
    EXPECT_GT(rms[1], rms[0] + 1.0) << c.path;
  }
}

}  // namespace
}  // namespace zovi::tools
