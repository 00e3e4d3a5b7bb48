// Building the directory list from the disk.
#include <cstring>

#include "browser/navigation.h"
#include "browser_fixture.h"
#include "platform/dos.h"
#include "program/run_flags.h"

namespace zovi::browser {
namespace {

using NameList = std::vector<std::string>;

// The tests lay out files on the disk, scan, and compare the names in the list. Where a rule does
// not depend on the disk, they fill the list by hand and call the sort alone.
class FileListTest : public BrowserTest {
 protected:
  // The example directory: directories B and A.X, songs Z.MDX and M.MDX, and a text file.
  void MakeExample(const std::string& at) {
    // at is put straight before the names, so it is empty or ends in a slash. Both the directories
    // and the songs are made out of alphabetical order, which leaves work for the sort.
    env.MakeDir(at + "B");
    env.MakeDir(at + "A.X");
    env.WriteFile(at + "Z.MDX", "z");
    env.WriteFile(at + "M.MDX", "m");
    env.WriteFile(at + "README.TXT", "r");
  }

  // The names a DOS search returns, in its order.
  NameList Search(const char* pattern, uint8_t mask, bool dirsOnly) {
    NameList out;
    platform::DosFindRecord found;
    for (int rc = platform::DosFindFirst(prog().platform, pattern, mask, found); rc == 0;
         rc = platform::DosFindNext(prog().platform, found)) {
      // A DOS search with the directory attribute returns ordinary files too, so the attribute is
      // tested again here; the name test drops "." and "..".
      if (!dirsOnly || ((found.attrib & 0x10) && found.name[0] != '.')) out.push_back(found.name);
    }
    return out;
  }
};

TEST_F(FileListTest, RootListsDirectoriesThenSongsWithoutUpDir) {
  MakeExample("");
  ScanDirectory(prog());
  EXPECT_EQ(Names(), (NameList{"A.X", "B", "M.MDX", "Z.MDX"}));
  EXPECT_EQ(list().entries[0].flags, DE_DIR);
  EXPECT_EQ(list().entries[1].flags, DE_DIR);
  EXPECT_EQ(list().entries[2].flags, 0);
  EXPECT_EQ(list().entries[3].flags, 0);
}

TEST_F(FileListTest, SubdirectoryStartsWithUpDir) {
  MakeExample("SUB/");
  ChDir("SUB");
  ScanDirectory(prog());
  EXPECT_EQ(Names(), (NameList{"UP_DIR<", "A.X", "B", "M.MDX", "Z.MDX"}));
  EXPECT_EQ(list().entries[0].flags, DE_DIR);
}

TEST_F(FileListTest, EmptySubdirectoryHoldsOnlyUpDir) {
  env.MakeDir("EMPTY");
  ChDir("EMPTY");
  ScanDirectory(prog());
  EXPECT_EQ(Names(), (NameList{"UP_DIR<"}));
}

// The placeholder sits in entry 0 while count stays 0, so code that loops up to count never meets
// it, but the drawing shows it.
TEST_F(FileListTest, EmptyRootShowsNoFileUncounted) {
  env.WriteFile("NOTES.TXT", "not a song");
  ScanDirectory(prog());
  EXPECT_EQ(list().count, 0);
  EXPECT_STREQ(list().entries[0].name, "NoFile<");
  EXPECT_EQ(list().entries[0].flags, DE_DIR);
  EXPECT_EQ(list().cursor, 0);
  EXPECT_EQ(list().top, 0);
  EXPECT_EQ(ListRow(1), ">NoFile<  " + std::string(70, ' '));
  EXPECT_EQ(ListAttr(2, 1), kYellowReverse);
}

// "!" (21h) and "-" (2Dh) come before "." (2Eh), so a plain comparison with ".." would put them
// first.
TEST_F(FileListTest, UpDirStaysFirstBeforeNamesSortingBelowTheDot) {
  env.MakeDir("SUB/-X");
  env.MakeDir("SUB/!A");
  env.MakeDir("SUB/ZZ");
  ChDir("SUB");
  ScanDirectory(prog());
  EXPECT_EQ(Names(), (NameList{"UP_DIR<", "!A", "-X", "ZZ"}));
}

TEST_F(FileListTest, HiddenEntriesAreLeftOut) {
  env.MakeDir(".HIDDEN");
  env.WriteFile(".SECRET.MDX", "s");
  env.MakeDir("SHOWN");
  env.WriteFile("SONG.MDX", "s");
  ScanDirectory(prog());
  EXPECT_EQ(Names(), (NameList{"SHOWN", "SONG.MDX"}));
}

// The second byte decides among the first three: "." is 2Eh, "0" is 30h and "B" is 42h.
TEST_F(FileListTest, NamesSortByUnsignedBytesPrefixFirst) {
  for (const char* n : {"AB.MDX", "A.MDX", "B.MDX", "A0.MDX"}) env.WriteFile(n, "x");
  ScanDirectory(prog());
  EXPECT_EQ(Names(), (NameList{"A.MDX", "A0.MDX", "AB.MDX", "B.MDX"}));
}

TEST_F(FileListTest, OptionNoSortKeepsSearchOrderDirectoriesFirst) {
  for (const char* d : {"KIWI", "APPLE", "MANGO", "BANANA"}) env.MakeDir(std::string("SUB/") + d);
  for (const char* s : {"ZULU.MDX", "ALFA.MDX", "MIKE.MDX"})
    env.WriteFile(std::string("SUB/") + s, "x");
  ChDir("SUB");
  NameList expected{"UP_DIR<"};
  // The order of an unsorted search is up to the disk, so the expected list comes from the same
  // searches: directories first, then songs.
  for (const std::string& d : Search("*.*", 0x10, true)) expected.push_back(d);
  for (const std::string& s : Search("*.MDX", 0, false)) expected.push_back(s);
  // One UP_DIR<, four directories and three songs. A search that finds nothing would fail here.
  ASSERT_EQ(expected.size(), 8u);

  prog().runFlags |= program::RF_NO_SORT;
  ScanDirectory(prog());
  EXPECT_EQ(Names(), expected);
}

TEST_F(FileListTest, SixHundredSubdirectoriesLeaveNoPlaceForSongs) {
  // With UP_DIR< that makes 602 candidates for 600 places, so the last two directories found and
  // the song drop out.
  for (int i = 0; i < 601; ++i) env.MakeDir("SUB/D" + std::to_string(i));
  env.WriteFile("SUB/SONG.MDX", "x");
  ChDir("SUB");
  ScanDirectory(prog());
  ASSERT_EQ(list().count, 600);
  EXPECT_STREQ(list().entries[0].name, "UP_DIR<");
  for (int i = 0; i < 600; ++i) EXPECT_EQ(list().entries[i].flags, DE_DIR) << i;
}

TEST_F(FileListTest, SongsFillThePlacesLeftByDirectories) {
  // The root has no UP_DIR<, so the directories take entries 0 to 589 and only ten of the twenty
  // songs still fit.
  for (int i = 0; i < 590; ++i) env.MakeDir("D" + std::to_string(i));
  for (int i = 0; i < 20; ++i) env.WriteFile("S" + std::to_string(i) + ".MDX", "x");
  ScanDirectory(prog());
  ASSERT_EQ(list().count, 600);
  EXPECT_EQ(list().entries[589].flags, DE_DIR);
  EXPECT_EQ(list().entries[590].flags, 0);
}

// Going up from \MUSIC\MDX: the cursor lands on MDX and it shows in the fifth row when it
// lies beyond the first four.
struct LeftDirCase {
  int dirsBefore;  // directories sorting before MDX, besides UP_DIR<
  int cursor;
  int top;
  int cellColumn;  // screen column of the highlighted cell in list row 5
};

class LeftDirectoryTest : public FileListTest, public ::testing::WithParamInterface<LeftDirCase> {};

TEST_P(LeftDirectoryTest, GoingUpPutsTheCursorOnTheDirectoryLeft) {
  const LeftDirCase c = GetParam();
  // Numbers from 100 up all have three digits, so the names sort in the order of i, and all of
  // them before MDX.
  for (int i = 0; i < c.dirsBefore; ++i) env.MakeDir("MUSIC/A" + std::to_string(100 + i));
  env.MakeDir("MUSIC/MDX");
  // Sorts after MDX, so that the cursor cannot land right by simply going to the last directory.
  env.MakeDir("MUSIC/ZZZ");
  env.WriteFile("MUSIC/SONG.MDX", "x");
  ChDir("MUSIC\\MDX");
  GoToParent(prog());

  // The whole path is remembered, with its leading backslash; the list is searched for its last
  // part.
  EXPECT_STREQ(prog().leftDirPath, "\\MUSIC\\MDX");
  EXPECT_STREQ(list().entries[list().cursor].name, "MDX");
  EXPECT_EQ(list().cursor, c.cursor);
  EXPECT_EQ(list().top, c.top);
  // Equal to the cursor once the highlight has been drawn there.
  EXPECT_EQ(list().highlighted, c.cursor);
  EXPECT_EQ(env.TextAt(c.cellColumn, 22, 10), ">MDX      ");
  EXPECT_EQ(env.AttrAt(c.cellColumn + 1, 22), kYellowReverse);
}

// UP_DIR< adds one to the index. With 38 directories before it MDX is entry 39, in row 4 counted
// from 0, and top stays 0. With 39 it is entry 40 in row 5, so top becomes 1 to bring it back to
// row 4. With 48 it is entry 49 in row 6, so top is 2, and its column is (49 % 8) * 10 + 1 = 11.
INSTANTIATE_TEST_SUITE_P(Index, LeftDirectoryTest,
                         ::testing::Values(LeftDirCase{38, 39, 0, 71}, LeftDirCase{39, 40, 1, 1},
                                           LeftDirCase{48, 49, 2, 11}));

TEST_F(FileListTest, RememberedDirectoryMissingLeavesCursorAtStart) {
  // More than 48 entries, so that a wrong match far down would move top as well as the cursor.
  for (int i = 0; i < 50; ++i) env.MakeDir("D" + std::to_string(100 + i));
  std::strcpy(prog().leftDirPath, "\\MUSIC\\MDX");
  ScanDirectory(prog());
  EXPECT_EQ(list().cursor, 0);
  EXPECT_EQ(list().top, 0);
}

TEST_F(FileListTest, UnsortedScanStillPlacesCursorOnDirectoryLeft) {
  env.MakeDir("B");
  env.MakeDir("MDX");
  env.MakeDir("A");
  // Only the last part has to match: the cursor goes to MDX in the root although the path names it
  // under X.
  std::strcpy(prog().leftDirPath, "\\X\\MDX");
  prog().runFlags |= program::RF_NO_SORT;
  ScanDirectory(prog());
  // Compared by name, because the index depends on the order of the search.
  EXPECT_STREQ(list().entries[list().cursor].name, "MDX");
}

// The sort itself, on lists the scan cannot produce.
TEST_F(FileListTest, SortStopsWithStatusSixWhenUpDirKeyIsNotFirst) {
  FillList(2, 1);
  std::strcpy(list().entries[0].name, "UP_DIR<");
  // One byte 01h and then the closing zero, which is less than a second 01h.
  std::strcpy(list().entries[1].name, "\x01");  // sorts before the key 01h 01h
  EXPECT_EQ(env.ExitStatusOf([&] { SortFileList(prog()); }), 6);
}

// A scan writes NoFile< only into an empty list; here it is counted and has a song after it, to
// show that the sort keeps its name.
TEST_F(FileListTest, SortLeavesNoFileAlone) {
  FillList(0, 2);
  std::strcpy(list().entries[0].name, "NoFile<");
  list().entries[0].flags = DE_DIR;
  std::strcpy(list().entries[1].name, "A.MDX");
  SortFileList(prog());
  EXPECT_STREQ(list().entries[0].name, "NoFile<");
  EXPECT_STREQ(list().entries[1].name, "A.MDX");
}

TEST_F(FileListTest, SortMovesFlagsWithNamesAndPartitionsStably) {
  FillList(0, 0);
  // Directories and songs are mixed, so a flag that did not travel with its name would end up on
  // the wrong entry.
  const std::pair<const char*, uint8_t> in[] = {
      {"UP_DIR<", DE_DIR}, {"Z.MDX", 0}, {"Y", DE_DIR}, {"A.MDX", 0}, {"B", DE_DIR}};
  for (const auto& [name, flags] : in) {
    DirEntry& e = list().entries[list().count++];
    std::strcpy(e.name, name);
    e.flags = flags;
  }
  SortFileList(prog());
  // By name alone A.MDX would come before B. Moving the directories to the front without changing
  // their order, or that of the songs, gives this list.
  EXPECT_EQ(Names(), (NameList{"UP_DIR<", "B", "Y", "A.MDX", "Z.MDX"}));
  const uint8_t flags[] = {DE_DIR, DE_DIR, DE_DIR, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list().entries[i].flags, flags[i]) << i;
}

}  // namespace
}  // namespace zovi::browser
