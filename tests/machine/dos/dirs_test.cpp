// Drives and current directories.
#include <unistd.h>

#include "dos_fixture.h"

namespace zovi::machine::dos::testing {
namespace {

class DirsTest : public DosTest {};

TEST_F(DirsTest, ChangeDirectoryFollowsDosPathRules) {
  MakeDir("MUSIC/MDX/OLD");
  MakeDir("Other");
  struct Case {
    const char* from;
    const char* path;
    const char* result;  // "?" = the change fails and the directory stays
  } cases[] = {
      {"", "MUSIC", "MUSIC"},
      {"", "music\\mdx", "MUSIC\\MDX"},
      {"", "MUSIC/MDX/OLD", "MUSIC\\MDX\\OLD"},
      {"MUSIC\\MDX", "..", "MUSIC"},
      {"MUSIC\\MDX", "..\\..\\OTHER", "OTHER"},
      {"MUSIC\\MDX", "\\", ""},
      {"MUSIC\\MDX", "\\OTHER", "OTHER"},
      {"MUSIC", "A:MDX", "MUSIC\\MDX"},
      {"MUSIC", "A:\\", ""},
      {"MUSIC", ".\\MDX\\.", "MUSIC\\MDX"},
      {"", "..", ""},  // ".." at the root stays at the root
      {"", "..\\..\\..\\MUSIC", "MUSIC"},
      {"MUSIC", "NOPE", "?"},
      {"MUSIC", "MDX\\NOPE", "?"},
      {"MUSIC", "Z:\\", "?"},
      {"MUSIC", "", "?"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(Int21(0x3B00, std::string("\\") + c.from).carry) << c.from;
    bool failed = Int21(0x3B00, c.path).carry;
    std::string expect = c.result[0] == '?' ? c.from : c.result;
    EXPECT_EQ(failed, c.result[0] == '?') << c.path;
    EXPECT_EQ(CurDir(), expect) << c.from << " + " << c.path;
  }
}

TEST_F(DirsTest, ChangeIntoAFileFails) {
  WriteFile("SONG.MDX", "");
  Regs r = Int21(0x3B00, "SONG.MDX");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 3);
}

TEST_F(DirsTest, DoubleByteNameWithBackslashTrailByteIsOneComponent) {
  MakeDir("\xE8\xA1\xA8");  // 表, Shift-JIS 95h 5Ch
  ASSERT_FALSE(Int21(0x3B00, "\x95\x5C").carry);
  EXPECT_EQ(CurDir(), "\x95\x5C");
  ASSERT_FALSE(Int21(0x3B00, "\\\x95\x5C\\..").carry);
  EXPECT_EQ(CurDir(), "");
}

TEST_F(DirsTest, StartDirectoryIsTheHostDirectoryInDosForm) {
  MakeDir("Music Box/mdx");
  config.dos.startDirectory = Host("Music Box/mdx");
  EXPECT_EQ(CurDir(), "MUSICB~1\\MDX");
  EXPECT_EQ(Int21(0x1900).al(), 0);
}

constexpr char kDeep[] = "DIRECTO1/DIRECTO2/DIRECTO3/DIRECTO4/DIRECTO5/DIRECTO6/DIRECTO7";

TEST_F(DirsTest, ChangingToADirectoryDeeperThanDosCanNameFails) {
  MakeDir(std::string(kDeep) + "/DIRECTO8");
  ASSERT_FALSE(Int21(0x3B00, kDeep).carry);  // 62 characters
  EXPECT_EQ(CurDir().size(), 62u);
  Regs r = Int21(0x3B00, "DIRECTO8");  // would be 71
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 3);
  EXPECT_EQ(CurDir().size(), 62u);
}

TEST_F(DirsTest, AStartFolderDeeperThanDosCanNameIsADriveOfItsOwn) {
  MakeDir(std::string(kDeep) + "/DIRECTO8");
  WriteFile(std::string(kDeep) + "/DIRECTO8/SONG.MDX", "");
  config.dos.drives.push_back({'C', MakeTempDir()});
  config.dos.startDirectory = Host(std::string(kDeep) + "/DIRECTO8");
  EXPECT_EQ(Int21(0x1900).al(), 3) << "D:, the letter after the mapped ones";
  EXPECT_EQ(CurDir(), "");
  EXPECT_EQ(Find("*.MDX", 0), std::vector<std::string>{"SONG.MDX"});
  // The other drives are as they were; the folder is still there on A:, as deep as it is.
  ASSERT_FALSE(Int21(0x3B00, std::string("A:\\") + kDeep).carry);
  Regs r;
  r.ax = 0x0E00;
  r.set_dl(0);
  EXPECT_EQ(Int21(r).al(), 4);
  EXPECT_EQ(CurDir().size(), 62u);
}

TEST_F(DirsTest, WithEveryLetterTakenADeepStartFolderStartsInTheDeepestFolderDosCanName) {
  MakeDir(std::string(kDeep) + "/DIRECTO8/DIRECTO9");
  for (char d = 'B'; d <= 'Z'; ++d) config.dos.drives.push_back({d, MakeTempDir()});
  config.dos.startDirectory = Host(std::string(kDeep) + "/DIRECTO8/DIRECTO9");
  EXPECT_EQ(Int21(0x1900).al(), 0);
  EXPECT_EQ(CurDir(), "DIRECTO1\\DIRECTO2\\DIRECTO3\\DIRECTO4\\DIRECTO5\\DIRECTO6\\DIRECTO7");
}

TEST_F(DirsTest, DrivesCountUpToTheHighestMappedLetter) {
  std::string c = MakeTempDir();
  std::string e = MakeTempDir();
  config.dos.drives.push_back({'C', c});
  config.dos.drives.push_back({'e', e});
  Regs r;
  r.ax = 0x0E00;
  r.set_dl(2);
  r = Int21(r);
  EXPECT_EQ(r.al(), 5);  // A B C D E
  EXPECT_EQ(Int21(0x1900).al(), 2);
  r.ax = 0x0E00;
  r.set_dl(1);  // B: is not mapped: no such drive
  EXPECT_EQ(Int21(r).al(), 5);
  EXPECT_EQ(Int21(0x1900).al(), 2);
  r.set_dl(5);  // F: beyond the last
  r.ax = 0x0E00;
  Int21(r);
  EXPECT_EQ(Int21(0x1900).al(), 2);
  EXPECT_TRUE(Int21(0x3B00, "B:\\").carry);

  // Each drive keeps its own current directory.
  mkdir((e + "/SUB").c_str(), 0755);
  ASSERT_FALSE(Int21(0x3B00, "E:SUB").carry);
  Regs q;
  q.ax = 0x4700;
  q.set_dl(5);  // E:
  q.ds = kDataSeg;
  q.si = 0x200;
  ASSERT_FALSE(Int21(q).carry);
  EXPECT_EQ(machine().memory().ReadString(FarPtr{kDataSeg, 0x200}, 64), "SUB");
  EXPECT_EQ(CurDir(), "");  // C: is current and still at its root
  q.set_dl(2);
  EXPECT_TRUE(Int21(q).carry);  // B: does not exist
}

TEST_F(DirsTest, DriveReplacingAKeepsTheStartDirectoryOutOfReach) {
  // The start directory lies outside every drive: the first drive's root is current.
  config.dos.startDirectory = MakeTempDir();
  EXPECT_EQ(CurDir(), "");
  EXPECT_EQ(Int21(0x1900).al(), 0);
}

}  // namespace
}  // namespace zovi::machine::dos::testing

namespace zovi::machine::dos::testing {
namespace {

TEST_F(DirsTest, TheCurrentDirectoryStaysTheSameFolderWhenItsAliasMovesOn) {
  MakeDir("mdx-collection-two");
  WriteFile("mdx-collection-two/SONG.MDX", "two");
  ASSERT_EQ(Find("MDX-CO~1", 0x10), (std::vector<std::string>{"MDX-CO~1"}));
  ASSERT_FALSE(Int21(0x3B00, "MDX-CO~1").carry);
  // A new neighbour sorts first and takes the alias ~1; ours becomes ~2.
  MakeDir("mdx-collection-one");
  WriteFile("mdx-collection-one/SONG.MDX", "one");
  int h = Open("SONG.MDX");
  ASSERT_GE(h, 0);
  EXPECT_EQ(ReadAll(h), "two");
  EXPECT_EQ(Find("*.MDX", 0x00), (std::vector<std::string>{"SONG.MDX"}));
  ASSERT_FALSE(Int21(0x3B00, "..").carry);
  EXPECT_EQ(CurDir(), "");
}

}  // namespace
}  // namespace zovi::machine::dos::testing
