// Previous, next and random song.
#include "browser/sequencing.h"

#include <cstring>

#include "browser/list_view.h"
#include "browser/random.h"
#include "browser_fixture.h"
#include "platform/driver.h"
#include "playback/control_block.h"
#include "program/program.h"

namespace zovi::browser {
namespace {

// A play shows as the master detune set to 0, the first thing a play does.
class SequencingTest : public BrowserTest {
 protected:
  void SetUp() override {
    prog().driverControlBlock = platform::DriverGetControlBlock(prog().platform);
  }
  // The 123 is just a value other than the 0 a play writes. Arm again before each operation to be
  // checked, or the 0 left by an earlier play passes for a new one.
  void Arm() { playback::SetCbWord(prog(), playback::kCbMasterDetune, 123); }
  bool Played() { return playback::CbWord(prog(), playback::kCbMasterDetune) == 0; }

  // Directories fill the list first, so the first song has index `dirs`: Show(2, 3, 0, 2) puts the
  // cursor on the first of three songs. Arming comes last, so that nothing done during the setup
  // can pass for a play.
  void Show(int dirs, int songs, int top = 0, int cursor = 0) {
    FillList(dirs, songs);
    list().top = int16_t(top);
    list().cursor = int16_t(cursor);
    DrawFileList(prog());
    Arm();
  }
};

TEST_F(SequencingTest, NextOnTheLastSongPlaysItAgain) {
  Show(1, 3, 0, 3);
  PlayNext(prog());
  EXPECT_EQ(list().cursor, 3);
  EXPECT_TRUE(Played());
}

TEST_F(SequencingTest, PreviousOnEntryZeroSongPlaysItAgain) {
  Show(0, 3, 0, 0);
  PlayPrevious(prog());
  EXPECT_EQ(list().cursor, 0);
  EXPECT_TRUE(Played());
}

TEST_F(SequencingTest, PreviousFromTheFirstSongStopsOnTheLastDirectory) {
  Show(2, 3, 0, 2);
  PlayPrevious(prog());
  EXPECT_EQ(list().cursor, 1);
  EXPECT_FALSE(Played());
}

TEST_F(SequencingTest, NextFromTheLastDirectoryPlaysTheFirstSong) {
  Show(1, 3, 0, 0);
  PlayNext(prog());
  EXPECT_EQ(list().cursor, 1);
  EXPECT_TRUE(Played());
  EXPECT_EQ(ListAttr(12, 1), kCyanReverse);
}

TEST_F(SequencingTest, NothingHappensOnAnEmptyList) {
  FillList(0, 0);
  // With no entries counted, entry 0 still gets a name and the directory flag, so an operation
  // that looked at it without checking the count would find a folder there.
  std::strcpy(list().entries[0].name, "NoFile<");
  list().entries[0].flags = DE_DIR;
  DrawFileList(prog());
  Arm();
  for (auto op : {PlayPrevious, PlayNext, PlayRandom}) op(prog());
  EXPECT_EQ(list().cursor, 0);
  EXPECT_FALSE(Played());
}

TEST_F(SequencingTest, RandomNeverPicksTheFirstShownEntryNorBeyondTheCandidates) {
  Show(0, 100);
  SeedRandom(prog(), 1234);
  std::vector<int> seen(100, 0);
  for (int i = 0; i < 400; ++i) {
    // Without this, the 0 from the first round would satisfy the check in every later round.
    Arm();
    PlayRandom(prog());
    ASSERT_TRUE(Played());
    ++seen[list().cursor];
    EXPECT_EQ(list().highlighted, list().cursor);
  }
  EXPECT_EQ(seen[0], 0);
  // With top at 0 the candidates are entries 1 to 24. Over 400 draws each is expected about 17
  // times, so a count of 0 means it cannot be reached.
  for (int i = 1; i <= 24; ++i) EXPECT_GT(seen[i], 0) << i;
  for (int i = 25; i < 100; ++i) EXPECT_EQ(seen[i], 0) << i;
  EXPECT_EQ(list().top, 0);
}

TEST_F(SequencingTest, RandomCandidatesFollowTheFirstShownRow) {
  // `top` counts rows of eight entries: row 5 starts at entry 40, so the 24 candidates after it
  // are 41 to 64.
  Show(0, 100, 5, 40);
  SeedRandom(prog(), 99);
  for (int i = 0; i < 200; ++i) {
    PlayRandom(prog());
    EXPECT_GE(list().cursor, 41);
    EXPECT_LE(list().cursor, 64);
  }
}

TEST_F(SequencingTest, RandomPlaysNothingWhenNoSongLiesAmongTheCandidates) {
  Show(25, 10);  // songs from index 25 on
  SeedRandom(prog(), 7);
  PlayRandom(prog());
  EXPECT_EQ(list().cursor, 0);
  EXPECT_FALSE(Played());

  // The first shown entry becomes 8, which moves the candidates from 1 to 24, all folders, to 9 to
  // 32. The detune is still armed, as the first call played nothing.
  list().top = 1;  // songs 25 to 32 are now candidates
  DrawFileList(prog());
  PlayRandom(prog());
  EXPECT_GE(list().cursor, 25);
  EXPECT_TRUE(Played());
}

TEST_F(SequencingTest, RandomValuesStayInRange) {
  SeedRandom(prog(), 0);
  for (int i = 0; i < 10000; ++i) {
    const int v = Random(prog());
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

// The song after the cursor, passing folders by, and the first song after the last one; the
// list scrolls back to show it.
TEST_F(SequencingTest, FollowingIsTheNextSongAfterTheCursorWrappingToTheFirst) {
  struct Case {
    int dirs, songs, top, cursor;
    int played;  // -1: nothing
  };
  // With 3 folders and 4 songs the songs are 3 to 6, so cursor 4 leads to 5 and cursor 6 wraps to
  // 3. A single song follows itself, and a list of folders alone plays nothing.
  for (const Case& c : {Case{3, 4, 0, 0, 3}, Case{3, 4, 0, 4, 5}, Case{3, 4, 0, 6, 3},
                        Case{2, 60, 6, 61, 2}, Case{1, 1, 0, 1, 1}, Case{4, 0, 0, 1, -1}}) {
    Show(c.dirs, c.songs, c.top, c.cursor);
    PlayFollowing(prog());
    SCOPED_TRACE(::testing::Message()
                 << c.dirs << " folders, " << c.songs << " songs, cursor " << c.cursor);
    EXPECT_EQ(Played(), c.played >= 0);
    if (c.played < 0) continue;
    EXPECT_EQ(list().cursor, c.played);
    // The window shows 48 entries from top * 8 on. After the wrap from 61 to 2, top has to drop
    // from 6 to 0, since even top 1 starts at entry 8.
    EXPECT_LE(list().top * 8, list().cursor);
    EXPECT_GT(list().top * 8 + 48, list().cursor);
  }
}

}  // namespace
}  // namespace zovi::browser
