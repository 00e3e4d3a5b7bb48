/*
 * Feeds titles and PDX names to the driver's memory and checks what the display code makes of
 * them. The tests write the raw bytes where the driver keeps them, then either build the title
 * text alone or draw it and read the cells back from the screen. Drawing also remembers the last
 * title in the program state, so the order of calls within a test matters.
 */
#include "display/title.h"

#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"
#include "platform/console.h"

namespace zovi::display {
namespace {

class TitleTest : public testing::DisplayFixture {
 protected:
  void SetUp() override {
    Ready();
    platform::ConTextMode(program().platform);
  }
  void SetDriverTitle(const std::string& bytes) {
    platform::FarPtr at = platform::DriverGetTitle(program().platform);
    // The terminator is copied along; without it, the end of a longer title from an earlier case
    // would still follow the new bytes.
    std::string z = bytes + std::string(1, '\0');
    platform::PokeBlock(program().platform, at, z.data(), z.size());
  }
  // The 88 places of the title window: rows 13, 14 and the first 26 cells of row 15.
  std::string Window() { return TextAt(50, 13, 31) + TextAt(50, 14, 31) + TextAt(50, 15, 26); }
  std::string Built() {
    char text[kTitleChars + 1];
    BuildTitleText(program(), platform::DriverGetTitle(program().platform), text);
    return text;
  }
};

TEST_F(TitleTest, TextIsCutAtLineEndsTabsExpandedAndLengthLimited) {
  struct Case {
    std::string title, shown;
  };
  const std::string long100(100, 'x');
  const Case cases[] = {
      {"Song\r\nSecond line", "Song"},
      {"Song\nrest", "Song"},
      {"A\tB", "A        B"},
      {long100, std::string(88, 'x')},
      // A TAB's spaces stop before the last place; the next character still gets it.
      {std::string(84, 'y') + "\tZW", std::string(84, 'y') + "   Z"},
      {std::string(87, 'y') + "\tZW", std::string(87, 'y') + "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetDriverTitle(c.title);
    EXPECT_EQ(Built(), c.shown);
  }
}

TEST_F(TitleTest, ShowsTheTitleInItsWindowPaddedTo88AndLeavesTheListWindow) {
  SetDriverTitle("My\tSong\r\n");
  platform::FarPtr at = ShowTitle(program());
  EXPECT_EQ(at, platform::DriverGetTitle(program().platform));
  EXPECT_EQ(Window(), "My        Song" + std::string(74, ' '));
  EXPECT_EQ(AttrAt(50, 13), 0xE1);
  EXPECT_STREQ(program().lastTitle, "My        Song");
  // The console is back in the file list window.
  EXPECT_EQ(platform::ConGotoXY(program().platform, 1, 7), -1);
  // Row 6 is accepted where row 7 was refused, so the current window is six rows high.
  EXPECT_EQ(platform::ConGotoXY(program().platform, 1, 6), 0);
}

TEST_F(TitleTest, LongTitleFillsThreeRowsAndNeverTouchesTheLastFiveCells) {
  // Column index 75 of row index 14 is the cell right after the 88th place (31 + 31 + 26), so one
  // character too many would overwrite the mark.
  machine().memory().Write8(machine::FarPtr{machine::kTextCodeSeg, (14 * 80 + 75) * 2}, '#');
  SetDriverTitle(std::string(100, 'Q'));
  ShowTitle(program());
  EXPECT_EQ(Window(), std::string(88, 'Q'));
  EXPECT_EQ(TextAt(76, 15, 5), "#    ");
}

TEST_F(TitleTest, WindowIsBlankedOnlyWhenTheTitleChanges) {
  SetDriverTitle("First");
  ShowTitle(program());
  // Something else writes into the window (a load error text).
  platform::ConWindow(program().platform, 1, 1, 80, 24);
  // Column 70 of row 14 is place 52 of the title window, far behind the five letters of "First",
  // so only the padding can erase this text.
  platform::ConGotoXY(program().platform, 70, 14);
  platform::ConPuts(program().platform, "Error");
  ShowTitle(program());  // unchanged: written over itself, padding included
  EXPECT_EQ(Window(), "First" + std::string(83, ' '));
  SetDriverTitle("Second");
  ShowTitle(program());
  EXPECT_EQ(Window(), "Second" + std::string(82, ' '));
}

TEST_F(TitleTest, PdxNameIsCutAt15InWhite) {
  platform::FarPtr at = platform::DriverGetPdxName(program().platform);
  const char name[] = "VERYLONGBANKNAME.PDX";
  platform::PokeBlock(program().platform, at, name, sizeof name);
  EXPECT_EQ(ShowPdxName(program()), at);
  EXPECT_EQ(TextAt(64, 9, 17), "VERYLONGBANKNAM  ");
  EXPECT_EQ(AttrAt(64, 9), 0xE1);
  const char shorter[] = "A.PDX";
  // The array's size includes its terminator, which hides the rest of the long name still in
  // memory; on screen, ten spaces must cover its old letters.
  platform::PokeBlock(program().platform, at, shorter, sizeof shorter);
  ShowPdxName(program());
  EXPECT_EQ(TextAt(64, 9, 15), "A.PDX          ");
}

}  // namespace
}  // namespace zovi::display
