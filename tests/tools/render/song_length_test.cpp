#include "machine/mxdrv/song_length.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "platform/driver.h"
#include "support/mdx_builder.h"

namespace zovi::machine::mxdrv {
namespace {

MdxSong Parsed(const std::string& bytes) {
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  return *ParseMdx(data);
}

struct Played {
  uint64_t length = 0;  // from the play to the driver's own end sample
  uint64_t played = 0;  // the song time the driver counted
};

// A play through the machine, paused for `pauseSamples` after the first 20 ms.
Played PlayedLength(const std::string& bytes, int loops, bool fade, uint64_t pauseSamples = 0) {
  machine::Machine m(machine::MachineConfig{});
  platform::Platform p{&m};
  m.memory().WriteBlock(machine::FarPtr{0x2000, 0}, bytes.data(), bytes.size());
  platform::DriverSendMdx(p, platform::FarPtr{0x2000, 0}, uint16_t(bytes.size()));
  m.driver().SetLoopLimit(loops, fade);
  platform::DriverPlay(p);
  const uint64_t start = m.clock().Now();
  bool paused = false;
  while (!m.driver().EndState()) {
    m.clock().Advance(1250);
    m.Service();
    if (pauseSamples > 0 && !paused && m.clock().Now() >= start + 1250) {
      platform::DriverPause(p);
      const uint64_t held = m.driver().PlayedSamples();
      m.clock().Advance(pauseSamples);
      m.Service();
      EXPECT_EQ(m.driver().PlayedSamples(), held);  // the time stands while paused
      platform::DriverResume(p);
      paused = true;
    }
  }
  return Played{m.driver().EndSample() - start, m.driver().PlayedSamples()};
}

TEST(SongLengthTest, TheSequencerAloneGivesTheLengthTheDriverPlays) {
  testing::MdxSong ending;
  ending.tracks[0] = {0x86, 0x1F, 0x88, 0x3F, 0xF1, 0x00};  // two notes, the end
  testing::MdxSong looping;
  looping.tracks[0] = {0x86, 0x3F, 0xF1, 0xFF, 0xFB};  // a note, back to it for ever
  for (const testing::MdxSong& song : {ending, looping}) {
    const std::string bytes = testing::BuildMdx(song);
    for (bool fade : {true, false}) {
      SongLength measured = MeasureSong(Parsed(bytes), 2, fade, 600ull * 62500);
      EXPECT_TRUE(measured.ended);
      const Played played = PlayedLength(bytes, 2, fade);
      EXPECT_EQ(measured.samples, played.length) << fade;
      EXPECT_EQ(measured.samples, played.played) << fade;
    }
  }
}

TEST(SongLengthTest, ThePlayedTimeLeavesOutAPauseAndEndsAtTheLength) {
  testing::MdxSong song;
  song.tracks[0] = {0x86, 0x1F, 0x88, 0x3F, 0xF1, 0x00};
  const std::string bytes = testing::BuildMdx(song);
  const Played played = PlayedLength(bytes, 2, true, 3 * 62500);
  EXPECT_EQ(played.played, MeasureSong(Parsed(bytes), 2, true, 600ull * 62500).samples);
  // The pause ends on the driver's next tick: the play took it longer, by up to a tick.
  EXPECT_NEAR(double(played.length - played.played), 3 * 62500, 16 * 256);
}

TEST(SongLengthTest, ASongLongerThanTheLimitStopsThere) {
  testing::MdxSong song;
  for (int i = 0; i < 10; ++i) song.tracks[0].insert(song.tracks[0].end(), {0xB6, 0xFF});
  song.tracks[0].insert(song.tracks[0].end(), {0xF1, 0x00});
  // The limit is one second, which ten notes with the largest length byte overrun, so the result
  // is the limit itself with `ended` false.
  SongLength measured = MeasureSong(Parsed(testing::BuildMdx(song)), 2, true, 62500);
  EXPECT_FALSE(measured.ended);
  EXPECT_EQ(measured.samples, 62500u);
}

}  // namespace
}  // namespace zovi::machine::mxdrv
