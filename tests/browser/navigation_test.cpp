// Entering, leaving and jumping to the root of directories.
#include "browser/navigation.h"

#include <cstring>
#include <filesystem>

#include "browser_fixture.h"
#include "platform/dos.h"

namespace zovi::browser {
namespace {

// SelectByName puts the cursor on an entry without drawing, and EnterSelected then acts on the
// entry under the cursor. The tests look at the DOS directory, the new list and leftDirPath.
class NavigationTest : public BrowserTest {
 protected:
  // DOS gives the path without a leading backslash, so the root is an empty string, whereas
  // leftDirPath begins with one.
  std::string CurDir() {
    char path[64] = {};
    platform::DosGetCurDir(prog().platform, 0, path);
    return path;
  }
  void SelectByName(const char* name) {
    for (int i = 0; i < list().count; ++i) {
      if (std::string(list().entries[i].name) == name) {
        list().cursor = int16_t(i);
        return;
      }
    }
    // FAIL leaves only this helper: the test goes on with the cursor where it was.
    FAIL() << name << " not listed";
  }
};

TEST_F(NavigationTest, EnteringADirectoryListsItAndForgetsTheDirectoryLeft) {
  env.MakeDir("MUSIC/MDX");
  env.WriteFile("MUSIC/MDX/SONG.MDX", "x");
  ScanDirectory(prog());
  // Any value other than a lone backslash, so that the reset shows.
  std::strcpy(prog().leftDirPath, "\\OLD");
  SelectByName("MUSIC");
  EnterSelected(prog());
  EXPECT_EQ(CurDir(), "MUSIC");
  EXPECT_STREQ(prog().leftDirPath, "\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{"UP_DIR<", "MDX"}));
  EXPECT_EQ(Cell(0), ">UP_DIR<  ");
}

TEST_F(NavigationTest, EnterThenBackLandsOnTheDirectoryEnteredAndRootDoesNot) {
  env.MakeDir("MUSIC/AAA");
  env.MakeDir("MUSIC/MDX");
  env.MakeDir("MUSIC/MDX/INNER");
  ChDir("MUSIC");
  ScanDirectory(prog());
  SelectByName("MDX");
  EnterSelected(prog());
  ASSERT_EQ(CurDir(), "MUSIC\\MDX");

  // Going up remembers \MUSIC\MDX, and the scan that follows uses it to place the cursor.
  GoToParent(prog());
  EXPECT_EQ(CurDir(), "MUSIC");
  EXPECT_STREQ(list().entries[list().cursor].name, "MDX");

  SelectByName("MDX");
  EnterSelected(prog());
  SelectByName("INNER");
  EnterSelected(prog());
  GoToRoot(prog());
  EXPECT_EQ(CurDir(), "");
  // Jumping to the root forgets the directory left, so the cursor stays at the start and not on
  // MUSIC.
  EXPECT_STREQ(prog().leftDirPath, "\\");
  EXPECT_EQ(list().cursor, 0);
}

TEST_F(NavigationTest, UpDirEntryGoesUpLikeBackspace) {
  env.MakeDir("A/B");
  ChDir("A\\B");
  ScanDirectory(prog());
  ASSERT_STREQ(list().entries[0].name, "UP_DIR<");
  EnterSelected(prog());
  EXPECT_EQ(CurDir(), "A");
  EXPECT_STREQ(prog().leftDirPath, "\\A\\B");
  EXPECT_STREQ(list().entries[list().cursor].name, "B");
}

// In the root, BS and the root key do nothing, and RETURN on "NoFile<" does nothing: no
// rescan (the hand-marked entry stays) and the remembered directory is kept.
TEST_F(NavigationTest, MovesThatCannotGoAnywhereDoNotRescan) {
  env.MakeDir("X");
  ScanDirectory(prog());
  std::strcpy(prog().leftDirPath, "\\KEEP");
  for (auto move : {GoToParent, GoToRoot}) {
    // X has one letter, so the whole name becomes "#"; a rescan would bring X back.
    list().entries[0].name[0] = '#';
    move(prog());
    EXPECT_STREQ(list().entries[0].name, "#");
    EXPECT_STREQ(prog().leftDirPath, "\\KEEP");
  }
  FillList(0, 0);
  std::strcpy(list().entries[0].name, "NoFile<");
  list().entries[0].flags = DE_DIR;
  EnterSelected(prog());
  EXPECT_STREQ(list().entries[0].name, "NoFile<");
  EXPECT_EQ(CurDir(), "");
}

TEST_F(NavigationTest, EnteringADirectoryRemovedSinceTheScanRescansWhereWeAre) {
  env.MakeDir("GONE");
  env.MakeDir("STAYS");
  ScanDirectory(prog());
  // Names an entry that survives, so that a remembered path kept by mistake could still be
  // matched.
  std::strcpy(prog().leftDirPath, "\\X\\STAYS");
  SelectByName("GONE");
  // Removed behind the program's back: the list still holds GONE, and entering it fails.
  std::filesystem::remove(env.root() / "GONE");
  EnterSelected(prog());
  EXPECT_EQ(CurDir(), "");
  // Forgotten even though the directory did not change.
  EXPECT_STREQ(prog().leftDirPath, "\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{"STAYS"}));
}

}  // namespace
}  // namespace zovi::browser
