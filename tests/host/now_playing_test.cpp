#include "host/now_playing.h"

#include <gtest/gtest.h>

#include <string>

#include "driver_song.h"
#include "machine/dos/dos.h"
#include "machine/machine.h"

namespace zovi::host {
namespace {

TEST(NowPlayingTest, NothingPlayingIsJustZovi) {
  machine::Machine m;
  NowPlaying now(m);
  EXPECT_EQ(now.Title(), "zovi");
}

// The title's first line as the character generator's title rule makes it (its cases are
// in tests/machine/chargen), and the DOS name of the song file the program opened.
TEST(NowPlayingTest, APlayingSongIsNamedByItsTitleLineAndItsFile) {
  const struct {
    const char* what;
    std::string title;
    const char* opened;
    const char* shown;
  } cases[] = {
      {"colour escapes and a tab", "\x1B[32mGreen\x1B[m\ttitle", nullptr, "zovi - Green title"},
      {"kanji, the first line, the file", "\x92\xA9\x82\xCC\x8E\x55\x95\xE0\r\nsecond",
       "MORNING.MDX", "zovi - \u671D\u306E\u6563\u6B69 (MORNING.MDX)"},
      {"a terminal's command is left out", "\x1B]2;evil\x07", "SONG.MDX", "zovi - SONG.MDX"},
      {"a file other than a song", "Walk", "SONG.PDX", "zovi - Walk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine::Machine m;
    NowPlaying now(m);
    if (c.opened) m.dos().opened(c.opened);
    ASSERT_TRUE(testing::PlayInDriver(m, c.title));
    EXPECT_EQ(now.Title(), c.shown);
  }
}

}  // namespace
}  // namespace zovi::host
