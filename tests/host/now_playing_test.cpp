#include "host/now_playing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_song.h"
#include "machine/dos/dos.h"
#include "machine/machine.h"
#include "machine/registers.h"

namespace zovi::host {
namespace {

TEST(NowPlayingTest, NothingPlayingIsJustZovi) {
  machine::Machine m;
  NowPlaying now(m);
  EXPECT_EQ(now.Title(), "zovi");
}

// The title's first line as the character generator's title rule makes it (its cases are
// in tests/machine/chargen), and the DOS name of the song file the program opened. The
// test song is 1024 ticks of 16 x (256 - 200) samples at the first tempo: 14.7 s.
TEST(NowPlayingTest, APlayingSongIsNamedByItsTitleLineAndItsFile) {
  const struct {
    const char* what;
    std::string title;
    const char* opened;
    const char* shown;
  } cases[] = {
      {"colour escapes and a tab", "\x1B[32mGreen\x1B[m\ttitle", nullptr,
       "zovi - Green title 0:00 / 0:14"},
      {"kanji, the first line, the file", "\x92\xA9\x82\xCC\x8E\x55\x95\xE0\r\nsecond",
       "MORNING.MDX", "zovi - \u671D\u306E\u6563\u6B69 (MORNING.MDX) 0:00 / 0:14"},
      {"a terminal's command is left out", "\x1B]2;evil\x07", "SONG.MDX",
       "zovi - SONG.MDX 0:00 / 0:14"},
      {"a file other than a song", "Walk", "SONG.PDX", "zovi - Walk 0:00 / 0:14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine::Machine m;
    NowPlaying now(m);
    if (c.opened) m.dos().opened(c.opened, std::string("/music/") + c.opened);
    ASSERT_TRUE(testing::PlayInDriver(m, c.title));
    EXPECT_EQ(now.Title(), c.shown);
  }
}

void Pass(machine::Machine& m, uint64_t ms) {
  for (uint64_t t = 0; t < ms; t += 10) {
    m.clock().AdvanceMs(10);
    m.Service();
  }
}

machine::Regs Driver(machine::Machine& m, uint8_t ah) {
  machine::Regs r;
  r.set_ah(ah);
  m.Interrupt(0xF1, r);
  m.Service();
  return r;
}

// The time is the song time played: it stands while the song is paused, and the title
// says so; an ended song is no longer named.
TEST(NowPlayingTest, TheTimePlayedGoesOnWhilePlayingAndStandsWhilePaused) {
  machine::Machine m;
  NowPlaying now(m);
  m.dos().opened("SONG.MDX", "/music/SONG.MDX");
  ASSERT_TRUE(testing::PlayInDriver(m, "Walk"));
  Pass(m, 3500);
  EXPECT_EQ(now.Title(), "zovi - Walk (SONG.MDX) 0:03 / 0:14");
  Driver(m, 0x06);  // pause
  Pass(m, 5000);
  EXPECT_EQ(now.Title(), "zovi - Walk (SONG.MDX) 0:03 / 0:14 paused");
  SongNow song = now.Song();
  EXPECT_EQ(song.state, PlayState::Paused);
  EXPECT_EQ(song.hostPath, "/music/SONG.MDX");
  EXPECT_EQ(song.lengthUs, 14694400u);  // the rests and the tick that reads the end: 1025 x 896
  Driver(m, 0x07);                      // resume
  Pass(m, 12000);
  EXPECT_EQ(now.Title(), "zovi");
  EXPECT_EQ(now.Song().state, PlayState::Stopped);
  EXPECT_EQ(now.Song().playedUs, 14694400u);
}

// The bank is missing when DOS refused to open it after the song file: by the PDX name the
// driver holds, with or without the ".PDX" the loader appends, in any folder and any case.
// Other refusals are not the bank, and the next song starts without the note.
TEST(NowPlayingTest, ABankThatDidNotOpenIsNamedInTheTitleAndHeardOnce) {
  const struct {
    const char* what;
    const char* pdx;                   // the song's PDX name
    std::vector<const char*> refused;  // the DOS paths refused after the song file opened
    const char* missing;               // the bank named; empty: none
  } cases[] = {
      {"the name and .PDX", "dra00", {"DRA00.PDX"}, "DRA00.PDX"},
      {"in a bank folder", "dra00", {"B:\\PDX\\dra00.pdx"}, "DRA00.PDX"},
      {"a name with its own extension", "Foo.PCM", {"FOO.PCM"}, "FOO.PCM"},
      {"another file refused", "dra00", {"ZADO.MDV", "DRA01.PDX"}, ""},
      {"the device table, then the bank", "dra00", {"ZADO.MDV", "DRA00.PDX"}, "DRA00.PDX"},
      {"a song that names no bank", "", {".PDX"}, ""},
      // Shift-JIS: a trail byte is no letter to upper-case (83h 61h) nor a separator (5Ch).
      {"a double-byte name",
       "\x83\x61\x83\x5C",
       {"\x83\x61\x83\x5C.PDX"},
       "\xE3\x83\x82\xE3\x82\xBD.PDX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine::Machine m;
    NowPlaying now(m);
    std::vector<std::string> heard;
    now.bankMissing = [&heard](const std::string& file, const std::string& bank) {
      heard.push_back(file + ": " + bank);
    };
    m.dos().openFailed("DRA00.PDX");  // before any song: no song's bank
    m.dos().opened("DRA02.MDX", "/music/DRA02.MDX");
    ASSERT_TRUE(testing::PlayInDriver(m, "Walk", c.pdx));
    for (const char* path : c.refused) m.dos().openFailed(path);
    m.dos().openFailed(c.refused.back());  // a second refusal is no second note
    const std::string missing = c.missing;
    EXPECT_EQ(now.Song().missingBank, missing);
    EXPECT_EQ(now.Title(),
              "zovi - Walk (DRA02.MDX) 0:00 / 0:14" + (missing.empty() ? "" : " - no " + missing));
    EXPECT_EQ(heard, missing.empty() ? std::vector<std::string>{}
                                     : std::vector<std::string>{"DRA02.MDX: " + missing});
    m.dos().opened("NEXT.MDX", "/music/NEXT.MDX");
    EXPECT_EQ(now.Song().missingBank, "");
  }
}

// Paused, the note still stands last.
TEST(NowPlayingTest, TheBankNoteFollowsThePause) {
  machine::Machine m;
  NowPlaying now(m);
  m.dos().opened("SONG.MDX", "/music/SONG.MDX");
  ASSERT_TRUE(testing::PlayInDriver(m, "Walk", "bank"));
  m.dos().openFailed("BANK.PDX");
  Driver(m, 0x06);
  EXPECT_EQ(now.Title(), "zovi - Walk (SONG.MDX) 0:00 / 0:14 paused - no BANK.PDX");
}

// Two listeners to the files opened both hear them, and the first one gets the hook back.
TEST(NowPlayingTest, TwoListenersBothHearTheSongFile) {
  machine::Machine m;
  NowPlaying first(m);
  {
    NowPlaying second(m);
    m.dos().opened("ONE.MDX", "/music/ONE.MDX");
    EXPECT_EQ(first.Song().file, "");  // no song played yet
    ASSERT_TRUE(testing::PlayInDriver(m, "One"));
    EXPECT_EQ(first.Song().file, "ONE.MDX");
    EXPECT_EQ(second.Song().file, "ONE.MDX");
  }
  m.dos().opened("TWO.MDX", "/music/TWO.MDX");
  EXPECT_EQ(first.Song().hostPath, "/music/TWO.MDX");
  m.dos().openFailed("BANK.PDX");  // the refusals' hook came back too
}

}  // namespace
}  // namespace zovi::host
