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

// The driver's own end sample, from a play through the machine.
uint64_t PlayedLength(const std::string& bytes, int loops, bool fade) {
  machine::Machine m(machine::MachineConfig{});
  platform::Platform p{&m};
  m.memory().WriteBlock(machine::FarPtr{0x2000, 0}, bytes.data(), bytes.size());
  platform::DriverSendMdx(p, platform::FarPtr{0x2000, 0}, uint16_t(bytes.size()));
  m.driver().SetLoopLimit(loops, fade);
  platform::DriverPlay(p);
  const uint64_t start = m.clock().Now();
  while (!m.driver().EndState()) {
    m.clock().Advance(1250);
    m.Service();
  }
  return m.driver().EndSample() - start;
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
      EXPECT_EQ(measured.samples, PlayedLength(bytes, 2, fade)) << fade;
    }
  }
}

TEST(SongLengthTest, ASongLongerThanTheLimitStopsThere) {
  testing::MdxSong song;
  for (int i = 0; i < 10; ++i) song.tracks[0].insert(song.tracks[0].end(), {0xB6, 0xFF});
  song.tracks[0].insert(song.tracks[0].end(), {0xF1, 0x00});
  SongLength measured = MeasureSong(Parsed(testing::BuildMdx(song)), 2, true, 62500);
  EXPECT_FALSE(measured.ended);
  EXPECT_EQ(measured.samples, 62500u);
}

}  // namespace
}  // namespace zovi::machine::mxdrv
