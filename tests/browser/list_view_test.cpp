// The list on the text screen and the cursor moves.
#include "browser/list_view.h"

#include <cstring>

#include "browser_fixture.h"
#include "machine/machine.h"
#include "machine/memory_map.h"
#include "platform/console.h"

namespace zovi::browser {
namespace {

// The list is a grid of 6 rows with 8 cells of ten columns, on screen rows 18 to 23. top counts
// rows and cursor counts entries, so cell p shows entry top * 8 + p. The songs that FillList makes
// are named by their index, S000 onwards, which lets a cell tell which entry it holds.
class ListViewTest : public BrowserTest {
 protected:
  // Fills every list cell on screen with a mark, so that a redraw of a cell shows.
  void MarkScreen() {
    // Screen rows 18 to 23, counted in cells from 0. Only the character's low byte is written; the
    // attributes stay, so colours can still be checked after a move.
    for (uint16_t cell = 17 * 80; cell < 23 * 80; ++cell) {
      env.machine().memory().Write8(machine::FarPtr{machine::kTextCodeSeg, uint16_t(cell * 2)},
                                    '#');
    }
  }
  // No entry is drawn as ten "#", so a cell that was redrawn never counts as marked.
  bool Marked(int p) { return Cell(p) == std::string(10, '#'); }

  void Draw(int dirs, int songs, int top = 0, int cursor = 0) {
    FillList(dirs, songs);
    // Set after FillList, which makes a new list, and before the drawing, which uses both.
    list().top = int16_t(top);
    list().cursor = int16_t(cursor);
    DrawFileList(prog());
  }

  void ExpectState(int top, int cursor) {
    EXPECT_EQ(list().top, top);
    EXPECT_EQ(list().cursor, cursor);
    // highlighted names the entry last drawn in reverse; the next cursor draw needs it to put that
    // cell back to plain.
    EXPECT_EQ(list().highlighted, cursor);
  }
};

TEST_F(ListViewTest, EntriesShowTheirStylesAndTheCursorInReverse) {
  FillList(0, 0);
  const std::pair<const char*, uint8_t> in[] = {
      {"UP_DIR<", DE_DIR}, {"OLD.SET", DE_DIR}, {"AB.MDX", 0}, {"LONGNAME.MDX", 0}};
  for (const auto& [name, flags] : in) {
    DirEntry& e = list().entries[list().count++];
    std::strcpy(e.name, name);
    e.flags = flags;
  }
  list().cursor = 1;
  DrawFileList(prog());

  // A cell is ">" for a directory or a space for a song, then eight columns of name without the
  // extension, then one column of space: OLD.SET shows as OLD.
  EXPECT_EQ(ListRow(1), ">UP_DIR<  >OLD       AB        LONGNAME " + std::string(40, ' '));
  // Plain directory: all yellow; plain song: all cyan.
  for (int col = 1; col <= 10; ++col) EXPECT_EQ(ListAttr(col, 1), kYellow) << col;
  for (int col = 21; col <= 30; ++col) EXPECT_EQ(ListAttr(col, 1), kCyan) << col;
  // Highlighted directory: ">" yellow, the name yellow reverse, the last column white.
  EXPECT_EQ(ListAttr(11, 1), kYellow);
  for (int col = 12; col <= 19; ++col) EXPECT_EQ(ListAttr(col, 1), kYellowReverse) << col;
  EXPECT_EQ(ListAttr(20, 1), kWhite);

  // Only the cursor is redrawn: entry 1 has to go back to plain yellow while entry 2 becomes
  // reverse, with white on both sides of the song's name.
  list().cursor = 2;
  DrawListCursor(prog());
  for (int col = 11; col <= 20; ++col) EXPECT_EQ(ListAttr(col, 1), kYellow) << col;
  EXPECT_EQ(ListAttr(21, 1), kWhite);
  for (int col = 22; col <= 29; ++col) EXPECT_EQ(ListAttr(col, 1), kCyanReverse) << col;
  EXPECT_EQ(ListAttr(30, 1), kWhite);
}

TEST_F(ListViewTest, DrawBlanksTheRowsBeyondTheLastEntry) {
  // The marks make sure that the blanks found below were written by the drawing and not there
  // before.
  MarkScreen();
  Draw(3, 7);  // ten entries: row 1 full, two in row 2
  EXPECT_EQ(env.TextAt(21, 19, 60), std::string(60, ' '));
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(ListRow(row), std::string(80, ' ')) << row;
}

TEST_F(ListViewTest, DrawShowsFortyEightEntriesFromTheTopRow) {
  // Top row 2 starts at entry 16, so the last cell, 47, shows entry 63.
  Draw(0, 100, 2, 16);
  EXPECT_EQ(Cell(0), " S016     ");
  EXPECT_EQ(Cell(47), " S063     ");
  EXPECT_EQ(env.TextAt(1, 24, 80).find("S0"), std::string::npos);  // nothing spilled below
}

// The highlighted cell in the last column of the last row ends on the window's last cell:
// that must not scroll the list.
TEST_F(ListViewTest, CursorOnTheLastCellDoesNotScrollTheList) {
  Draw(0, 48, 0, 47);
  EXPECT_EQ(Cell(0), " S000     ");
  EXPECT_EQ(Cell(47), " S047     ");
  EXPECT_EQ(ListAttr(72, 6), kCyanReverse);
  // Moving away writes the last cell once more, this time in plain, which must not scroll either.
  CursorLeft(prog());
  EXPECT_EQ(Cell(0), " S000     ");
  EXPECT_EQ(ListAttr(80, 6), kCyan);
}

TEST_F(ListViewTest, EmptyListShowsNoFileAndEveryMoveDoesNothing) {
  FillList(0, 0);
  std::strcpy(list().entries[0].name, "NoFile<");
  list().entries[0].flags = DE_DIR;
  DrawFileList(prog());
  EXPECT_EQ(Cell(0), ">NoFile<  ");
  EXPECT_EQ(ListAttr(2, 1), kYellowReverse);
  MarkScreen();
  // count is 0 here, so the moves must stop before they touch the list or the screen, even though
  // entry 0 holds a name.
  for (auto move : {CursorLeft, CursorRight, CursorUp, CursorDown}) move(prog());
  ExpectState(0, 0);
  EXPECT_TRUE(Marked(0));
}

TEST_F(ListViewTest, MoveWithoutScrollRewritesOnlyTheTwoCells) {
  Draw(0, 30, 0, 9);
  MarkScreen();
  // Down adds one row of eight: from 9 to 17.
  CursorDown(prog());
  ExpectState(0, 17);
  for (int p = 0; p < 48; ++p) {
    if (p == 9 || p == 17) {
      EXPECT_FALSE(Marked(p)) << p;
    } else {
      EXPECT_TRUE(Marked(p)) << p;
    }
  }
  EXPECT_EQ(Cell(9), " S009     ");
  EXPECT_EQ(ListAttr(12, 2), kCyan);
  EXPECT_EQ(ListAttr(12, 3), kCyanReverse);
}

TEST_F(ListViewTest, HighlightLeftFromAnEarlierListIsNotRedrawn) {
  Draw(0, 40, 0, 35);
  FillList(0, 5);  // a new, shorter list; highlighted still names entry 35
  // 35 lies past the five entries of the new list. Redrawing it would put an entry that is not in
  // the list on the screen.
  list().highlighted = 35;
  MarkScreen();
  DrawListCursor(prog());
  EXPECT_TRUE(Marked(35));
  EXPECT_EQ(Cell(0), " S000     ");
}

// 48 entries: stepping right from 39 to 40 scrolls although nothing lies beyond 47.
TEST_F(ListViewTest, RightIntoRowFiveScrollsEvenWhenNothingFollows) {
  // Entry 39 ends row 4 counted from 0, and 40 would begin row 5. top goes to 1 instead, which
  // keeps the cursor in row 4 at cell 40 - 8 = 32 and leaves the last row blank.
  Draw(0, 48, 0, 39);
  CursorRight(prog());
  ExpectState(1, 40);
  EXPECT_EQ(Cell(0), " S008     ");
  EXPECT_EQ(Cell(32), " S040     ");
  EXPECT_EQ(ListAttr(2, 5), kCyanReverse);
  EXPECT_EQ(ListRow(6), std::string(80, ' '));
}

TEST_F(ListViewTest, RightStopsAtTheLastEntry) {
  Draw(0, 5, 0, 4);
  CursorRight(prog());
  ExpectState(0, 4);
}

// One move with the state before and after it. top is in rows and the cursor in entries; scrolls
// tells whether the whole grid is expected to be redrawn.
struct MoveCase {
  const char* name;
  void (*move)(program::Program&);
  int count, top, cursor;   // before
  int wantTop, wantCursor;  // after
  bool scrolls;
};

class CursorMoveTest : public ListViewTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMoveTest, MovesAndScrollsAsTheRulesSay) {
  const MoveCase c = GetParam();
  Draw(0, c.count, c.top, c.cursor);
  MarkScreen();
  c.move(prog());
  ExpectState(c.wantTop, c.wantCursor);
  int unmarked = 0;
  // Counts the cells written since MarkScreen.
  for (int p = 0; p < 48; ++p) unmarked += Marked(p) ? 0 : 1;
  if (c.scrolls) {
    // A scroll writes every cell, blank ones included.
    EXPECT_EQ(unmarked, 48);
  } else {
    // The old and the new cell, or none when the move does nothing.
    EXPECT_LE(unmarked, 2);
  }
  if (c.wantCursor != c.cursor || c.wantTop != c.top) {
    // The cell on screen: entry 44 with top 1 is cell 36, so column 4 * 10 + 2 = 42 and screen row
    // 18 + 4 = 22.
    const int p = c.wantCursor - c.wantTop * 8;
    EXPECT_EQ(env.AttrAt((p % 8) * 10 + 2, 18 + p / 8), kCyanReverse);
  }
}

// With rows counted from 0 on screen, Left scrolls only when it leaves row 0, and Up from rows 0
// and 1, each as long as top is above 0. Down scrolls from rows 4 and 5, provided that an entry
// lies eight further on: from 35 that is 43, which a list of 43 entries lacks, while from 33 it is
// 41, which exists. A scroll by one row keeps an Up or Down move in the same screen row: 25 with
// top 2 and 17 with top 1 are both cell 9.
INSTANTIATE_TEST_SUITE_P(
    Moves, CursorMoveTest,
    ::testing::Values(
        MoveCase{"LeftAtFirstEntry", CursorLeft, 20, 0, 0, 0, 0, false},
        MoveCase{"LeftInsideRow", CursorLeft, 20, 0, 5, 0, 4, false},
        MoveCase{"LeftOutOfRowZeroScrollsBack", CursorLeft, 100, 3, 24, 2, 23, true},
        MoveCase{"LeftFromRowOneDoesNotScroll", CursorLeft, 100, 3, 32, 3, 31, false},
        MoveCase{"RightInsideRow", CursorRight, 20, 0, 3, 0, 4, false},
        MoveCase{"RightInRowFiveScrolls", CursorRight, 100, 0, 43, 1, 44, true},
        MoveCase{"UpFromRowOneWithTopScrolls", CursorUp, 100, 2, 25, 1, 17, true},
        MoveCase{"UpFromRowZeroWithTopScrolls", CursorUp, 100, 2, 17, 1, 9, true},
        MoveCase{"UpFromRowOneAtTopZeroMovesOnly", CursorUp, 100, 0, 12, 0, 4, false},
        MoveCase{"UpInRowZeroAtTopZeroDoesNothing", CursorUp, 100, 0, 5, 0, 5, false},
        MoveCase{"UpFromRowThree", CursorUp, 100, 2, 40, 2, 32, false},
        MoveCase{"DownInsideGrid", CursorDown, 100, 0, 10, 0, 18, false},
        MoveCase{"DownFromRowFourScrolls", CursorDown, 100, 0, 35, 1, 43, true},
        MoveCase{"DownFromRowFiveScrolls", CursorDown, 100, 0, 41, 1, 49, true},
        MoveCase{"DownPastTheEndDoesNothing", CursorDown, 20, 0, 14, 0, 14, false},
        // Row 5 holds entries 40 to 42 only: from 35 (column 3) there is none below.
        MoveCase{"DownFromRowFourOverGapDoesNothing", CursorDown, 43, 0, 35, 0, 35, false},
        MoveCase{"DownFromRowFourIntoShortRowFiveScrolls", CursorDown, 43, 0, 33, 1, 41, true},
        // Row 5 empty: the move stays in view, so no scroll.
        MoveCase{"DownFromRowThreeIntoRowFour", CursorDown, 40, 0, 27, 0, 35, false},
        MoveCase{"DownFromRowFourWithRowFiveEmptyDoesNothing", CursorDown, 40, 0, 33, 0, 33,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, LeftFromRowZeroShowsThePredecessorAtTheEndOfTheNewRowZero) {
  // Entry 16 with top 2 is cell 0. Its predecessor 15 is out of view until top is 1, and then it
  // is cell 15 - 8 = 7.
  Draw(0, 100, 2, 16);
  CursorLeft(prog());
  ExpectState(1, 15);
  EXPECT_EQ(Cell(7), " S015     ");
  EXPECT_EQ(ListAttr(72, 1), kCyanReverse);
}

TEST_F(ListViewTest, UpWithTopKeepsTheCursorInRowOne) {
  Draw(0, 100, 3, 33);
  CursorUp(prog());
  ExpectState(2, 25);
  EXPECT_EQ(Cell(9), " S025     ");
  EXPECT_EQ(ListAttr(12, 2), kCyanReverse);
}

TEST_F(ListViewTest, MovesLeaveTheConsoleWindowOnTheListRows) {
  Draw(0, 100, 0, 0);
  // In this order the cursor goes 0, 1, 9, 8 and back to 0, so each call really moves and draws.
  for (auto move : {CursorRight, CursorDown, CursorLeft, CursorUp}) {
    move(prog());
    // Position 1, 1 is relative to the window: the mark lands in screen row 18 only if the move
    // left the window on the list.
    platform::ConGotoXY(prog().platform, 1, 1);
    platform::ConPuts(prog().platform, "#");
    EXPECT_EQ(env.TextAt(1, 18, 1), "#");
  }
}

}  // namespace
}  // namespace zovi::browser
