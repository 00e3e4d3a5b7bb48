// The whole display path with the real driver: set-up, the two hooks in the chain, a song
// playing on part A; the meters, the spectrum and the keyboards follow it.
#include <gtest/gtest.h>

#include <string>

#include "app/environment_checks.h"
#include "display/keyboard_display.h"
#include "display/meter_hook.h"
#include "display/note_bins_hook.h"
#include "display_fixture.h"
#include "support/mdx_builder.h"

namespace zovi::display {
namespace {

class DisplaysFollowSongTest : public testing::DisplayFixture {
 protected:
  void SetUp() override {
    app::SetUpEnvironment(program());
    Ready();
    KeyboardPass(program());
    InstallMeterHook(program());
    InstallSpectrumHook(program());
    playback::SetCbFlags(program(),
                         playback::CB_DISPLAY_ON | playback::CB_REDRAW | playback::CB_DRAW_ENABLE);
  }
  void Play(const testing::MdxSong& song) {
    std::string bytes = testing::BuildMdx(song);
    platform::FarPtr at{0x6000, 0};
    platform::PokeBlock(program().platform, at, bytes.data(), bytes.size());
    ASSERT_EQ(platform::DriverSendMdx(program().platform, at, uint16_t(bytes.size())), 0);
    platform::DriverPlay(program().platform);
  }
  void RunMs(int ms) {
    for (int i = 0; i < ms; ++i) {
      machine().clock().AdvanceMs(1);
      machine().Service();
      KeyboardPass(program());
    }
  }
  int HighestBin() {
    int best = 0;
    for (uint8_t v : program().spectrumShown) best = std::max(best, int(v));
    return best;
  }
};

TEST_F(DisplaysFollowSongTest, MeterSpectrumAndKeyboardRiseWithANoteAndFallAfterIt) {
  testing::MdxSong song;
  song.tracks[0] = {0xB6, 0x60, 0x7F, 0xF1, 0x00};  // a long note, then a rest
  RunMs(50);  // the redraw request is taken before the song starts
  Play(song);
  RunMs(150);
  EXPECT_NE(TextCode(49, 2), 0x20);  // part A's bar reaches the upper cell
  EXPECT_EQ(TextCode(51, 3), 0x80);  // part B never sounds
  EXPECT_GT(HighestBin(), 20);
  EXPECT_NE(program().shownNote[0], kNoNote);
  RunMs(3000);
  EXPECT_EQ(TextCode(49, 3), 0x80);
  EXPECT_EQ(HighestBin(), 0);
  EXPECT_EQ(program().shownNote[0], kNoNote);
  EXPECT_TRUE(machine().code().faults().empty());
}

}  // namespace
}  // namespace zovi::display
