/*
 * Plays the entry under the file list's cursor and checks the flags, the driver status and the
 * title window. The tests write song files to the fixture's directory, scan it after boot, move
 * the cursor and call PlaySelected. Some then run main loop passes, because the loop refreshes the
 * title and must not wipe out the reason of a failed load. The window is read back as text from
 * column 50: row 11 has the state, row 13 the title or the error message.
 */
#include "playback/play_selected.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "app/main_loop.h"
#include "browser/file_list.h"
#include "playback/control_block.h"
#include "playback/song_loader.h"
#include "playback_fixture.h"
#include "program/run_flags.h"

namespace zovi::playback {
namespace {

using testing::MdxSong;
using testing::PlaybackFixture;

// Three notes of 256 ticks each, so that the song is still playing while a test looks at it.
MdxSong LongSong(const std::string& title) {
  MdxSong song;
  song.title = title;
  song.tracks[0] = {0xB6, 0xFF, 0xB6, 0xFF, 0xB6, 0xFF, 0xF1, 0x00};
  return song;
}

class PlaySelectedTest : public ::testing::Test {
 protected:
  // The files have to exist before the scan, which is what fills the list; BAD.MDX isn't a song
  // but gets listed like the others.
  program::Program& Ready() {
    f.WriteFile("ONE.MDX", testing::BuildMdx(LongSong("FIRST SONG")));
    f.WriteFile("TWO.MDX", testing::BuildMdx(LongSong("SECOND SONG")));
    f.WriteFile("BAD.MDX", "not a song");
    program::Program& p = f.Ready();
    browser::ScanDirectory(p);
    return p;
  }
  // An absent name leaves the cursor where it was.
  void Select(program::Program& p, const char* name) {
    for (int i = 0; i < p.fileList.count; ++i) {
      if (std::string(p.fileList.entries[i].name) == name) p.fileList.cursor = i;
    }
  }
  PlaybackFixture f;
};

TEST_F(PlaySelectedTest, ASongPlaysWithItsTitleShown) {
  program::Program& p = Ready();
  Select(p, "ONE.MDX");
  // Starts with the ended flag set and a detune of 30, so the checks below show that loading
  // clears both.
  p.runFlags |= program::RF_SONG_ENDED;
  f.SetCbWord(kCbMasterDetune, 30);
  PlaySelected(p);
  EXPECT_EQ(p.loadResult, 0);
  EXPECT_FALSE(p.runFlags & program::RF_SONG_ENDED);
  EXPECT_EQ(f.CbWord(kCbMasterDetune), 0);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x0000);
  EXPECT_EQ(f.TextAt(50, 13, 10), "FIRST SONG");
  // No main loop pass has run yet, so the loading notice is still in place.
  EXPECT_EQ(f.TextAt(50, 11, 14), "Now loading...");
}

TEST_F(PlaySelectedTest, AFailedLoadShowsErrorAndItsMessageAndStops) {
  program::Program& p = Ready();
  Select(p, "BAD.MDX");
  PlaySelected(p);
  EXPECT_EQ(p.loadResult, kLoadRefused);
  EXPECT_TRUE(p.runFlags & program::RF_SONG_ENDED);
  EXPECT_EQ(f.TextAt(50, 11, 14), "Error...      ");
  EXPECT_EQ(f.AttrAt(50, 11), 0x43);  // 104h: red, blinking
  EXPECT_EQ(f.TextAt(50, 13, 15), "can't MML store");
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x4000);
}

TEST(PlaySelectedErrorsTest, EachLoadErrorShowsItsMessageInTheTitleWindow) {
  struct Case {
    const char* what;
    const char* message;
    bool beforeBoot;  // the arena is set before the machine boots
    std::function<void(PlaybackFixture&)> spoil;
  } cases[] = {
      {"no 64 KB block", "buffer needs 64KB.", true,
       [](PlaybackFixture& f) { f.config.dos.arenaParagraphs = 0x0800; }},
      {"file gone after the scan", "can't file open", false,
       [](PlaybackFixture& f) { std::filesystem::remove(f.root() / "ONE.MDX"); }},
      {"data refused", "can't MML store", false,
       [](PlaybackFixture& f) { f.WriteFile("ONE.MDX", "no title end"); }},
  };
  for (const Case& c : cases) {
    PlaybackFixture f;
    f.WriteFile("ONE.MDX", testing::BuildMdx(LongSong("FIRST SONG")));
    // The arena size counts at boot, so this case is spoiled before Ready; the others need the
    // file intact for the scan and are spoiled after it.
    if (c.beforeBoot) c.spoil(f);
    program::Program& p = f.Ready();
    browser::ScanDirectory(p);
    p.fileList.cursor = 0;
    if (!c.beforeBoot) c.spoil(f);
    PlaySelected(p);
    EXPECT_TRUE(p.runFlags & program::RF_SONG_ENDED) << c.what;
    EXPECT_EQ(f.TextAt(50, 11, 14), "Error...      ") << c.what;
    EXPECT_EQ(f.TextAt(50, 13, static_cast<int>(std::strlen(c.message))), c.message) << c.what;
  }
}

// The reason of a failed load stays readable through the main loop's passes (and their
// title refresh) until the next load shows its own title, even that of the song before.
TEST(LoadErrorReasonTest, StaysInTheTitleWindowUntilTheNextLoad) {
  struct Case {
    const char* what;
    const char* before;  // the song played before, or nullptr
    const char* failing;
    std::function<void(PlaybackFixture&)> spoil;
    const char* reason;
    const char* next;  // the song loaded after it
    const char* title;
  } cases[] = {
      {"nothing played before", nullptr, "BAD.MDX", [](PlaybackFixture&) {}, "can't MML store",
       "ONE.MDX", "FIRST SONG"},
      {"another song playing", "ONE.MDX", "TWO.MDX",
       [](PlaybackFixture& f) { std::filesystem::remove(f.root() / "TWO.MDX"); }, "can't file open",
       "ONE.MDX", "FIRST SONG"},
      {"the failed song comes back", "TWO.MDX", "TWO.MDX",
       [](PlaybackFixture& f) { f.WriteFile("TWO.MDX", "no title end"); }, "can't MML store",
       "TWO.MDX", "SECOND SONG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaybackFixture f;
    f.WriteFile("ONE.MDX", testing::BuildMdx(LongSong("FIRST SONG")));
    f.WriteFile("TWO.MDX", testing::BuildMdx(LongSong("SECOND SONG")));
    f.WriteFile("BAD.MDX", "not a song");
    program::Program& p = f.Ready();
    p.runFlags |= program::RF_DRIVER_FOUND;
    browser::ScanDirectory(p);
    auto play = [&](const char* name) {
      for (int i = 0; i < p.fileList.count; ++i) {
        if (std::string(p.fileList.entries[i].name) == name) p.fileList.cursor = i;
      }
      PlaySelected(p);
    };
    // Kept across both loads, so whatever the loop remembers from earlier passes takes part in the
    // test.
    app::MainLoopState loop;
    if (c.before) play(c.before);
    c.spoil(f);
    play(c.failing);
    for (int pass = 0; pass < 5; ++pass) app::MainLoopPass(p, loop);
    // Compares all 31 columns, padded with blanks, so leftovers of a longer earlier text would
    // show.
    EXPECT_EQ(f.TextAt(50, 13, 31), (std::string(c.reason) + std::string(31, ' ')).substr(0, 31));
    EXPECT_EQ(f.TextAt(50, 11, 14), "Error...      ");

    // In the last case the failing file itself is loaded next, so a proper song has to be put back
    // first. Its title equals that of the song played before the failure, which a mere check for a
    // changed title would miss.
    if (std::string(c.next) == c.failing) {
      f.WriteFile(c.failing, testing::BuildMdx(LongSong(c.title)));
    }
    play(c.next);
    app::MainLoopPass(p, loop);
    EXPECT_EQ(f.TextAt(50, 13, 31), (std::string(c.title) + std::string(31, ' ')).substr(0, 31));
  }
}

// A title the driver takes from elsewhere (a song another program loaded) replaces the reason.
TEST_F(PlaySelectedTest, ANewTitleInTheDriverReplacesALoadErrorReason) {
  program::Program& p = Ready();
  Select(p, "BAD.MDX");
  PlaySelected(p);
  app::MainLoopState loop;
  app::MainLoopPass(p, loop);
  ASSERT_EQ(f.TextAt(50, 13, 15), "can't MML store");
  // Loads straight into the driver, past PlaySelected, so it takes the next loop pass to bring the
  // title to the window.
  ASSERT_EQ(f.LoadAndPlay(LongSong("FROM ELSEWHERE")), 0);
  app::MainLoopPass(p, loop);
  EXPECT_EQ(f.TextAt(50, 13, 20), "FROM ELSEWHERE      ");
}

TEST_F(PlaySelectedTest, FadeEndFadesTheSongUntilItIsQuieterThan40) {
  program::Program& p = Ready();
  Select(p, "ONE.MDX");
  PlaySelected(p);
  // With this flag set, the second PlaySelected waits for the running song to fade before it goes
  // on, so the emulated clock has to advance inside the call.
  p.runFlags |= program::RF_FADE_END;
  uint64_t before = f.machine().clock().Now();
  Select(p, "TWO.MDX");
  PlaySelected(p);
  EXPECT_GT(f.machine().clock().Now(), before);  // time passed while it faded
  EXPECT_EQ(f.TextAt(50, 13, 11), "SECOND SONG");
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x0000);
}

}  // namespace
}  // namespace zovi::playback
