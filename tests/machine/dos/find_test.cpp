// Directory searches: order, attributes, dot entries, aliases, awkward host names.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dos_fixture.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_layout.h"

namespace zovi::machine::dos::testing {
namespace {

using Names = std::vector<std::string>;

// Most tests list names with Find(). Those that read the search record themselves count from the
// default DTA in the PSP: attribute at 0x15, date at 0x18, size at 0x1A, name at 0x1E.
class FindTest : public DosTest {};

TEST_F(FindTest, SubdirectoryListsDotEntriesFirstThenEntriesTheMaskAdmits) {
  MakeDir("MUSIC/SUB");
  MakeDir("MUSIC/.hidden");
  WriteFile("MUSIC/b.mdx", "b");
  WriteFile("MUSIC/a.mdx", "a");
  WriteFile("MUSIC/.secret.mdx", "s");
  WriteFile("MUSIC/notes.txt", "t");
  // The patterns below name no folder, so they search MUSIC only once it is the current directory.
  ASSERT_FALSE(Int21(0x3B00, "MUSIC").carry);

  // Entries come in the byte order of their host names ("SUB" before "a.mdx").
  std::vector<uint8_t> attrs;
  // Bit 0x10 adds directories to the normal files; names that start with a dot on the host count
  // as hidden and stay out.
  EXPECT_EQ(Find("*.*", 0x10, &attrs), (Names{".", "..", "SUB", "A.MDX", "B.MDX", "NOTES.TXT"}));
  // 0x10 marks a directory and 0x20 a file with the archive bit.
  EXPECT_EQ(attrs, (std::vector<uint8_t>{0x10, 0x10, 0x10, 0x20, 0x20, 0x20}));
  // Normal files only: no directories, so no dot entries either.
  EXPECT_EQ(Find("*.MDX", 0x00), (Names{"A.MDX", "B.MDX"}));
  // Hidden entries need the hidden bit; the hidden directory also the directory bit.
  Names all = Find("*.*", 0xFF, &attrs);
  EXPECT_NE(std::find(all.begin(), all.end(), "SECRET~1.MDX"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "HIDDEN~1"), all.end());
  // The order is that of the host names: ".secret.mdx" starts with byte 0x2E, below any letter, so
  // its alias stands before A.MDX.
  EXPECT_EQ(Find("*.MDX", 0x02), (Names{"SECRET~1.MDX", "A.MDX", "B.MDX"}));
}

TEST_F(FindTest, RootDirectoryHasNoDotEntries) {
  MakeDir("SONGS");
  WriteFile("x.mdx", "x");
  // The current directory is the root here, so the bare pattern and the one with the full path
  // have to agree.
  EXPECT_EQ(Find("*.*", 0x10), (Names{"SONGS", "X.MDX"}));
  EXPECT_EQ(Find("A:\\*.*", 0x10), (Names{"SONGS", "X.MDX"}));
}

TEST_F(FindTest, ReadOnlyFilesAreFoundWithTheirAttribute) {
  WriteFile("ro.mdx", "r");
  chmod(Host("ro.mdx").c_str(), 0444);
  std::vector<uint8_t> attrs;
  EXPECT_EQ(Find("*.MDX", 0x00, &attrs), (Names{"RO.MDX"}));
  // Archive 0x20 plus read-only 0x01. The mask was 0, so a read-only file needs no bit of its own
  // to be found.
  EXPECT_EQ(attrs, (std::vector<uint8_t>{0x21}));
}

TEST_F(FindTest, RecordHoldsSizeAndDosDateOfTheEntry) {
  // The size is chosen to need both words: 70000 is 0x11170, so the low word holds 0x1170 and the
  // high word 1.
  WriteFile("size.mdx", std::string(70000, 'x'));
  ASSERT_FALSE(Int21(0x4E00, "SIZE.MDX", 0).carry);
  Memory& m = machine().memory();
  FarPtr dta{kPspSeg, kDefaultDtaOff};
  EXPECT_EQ(m.Read16(dta + 0x1A) | uint32_t(m.Read16(dta + 0x1C)) << 16, 70000u);
  // The year sits in the top seven bits of the date word; the shift drops month and day.
  EXPECT_GE(m.Read16(dta + 0x18) >> 9, 40);  // written this century: year - 1980 >= 40
}

TEST_F(FindTest, LongAndUnconvertibleNamesAreShownAsAliasesThatOpenTheirFile) {
  WriteFile("A Long Song Name.mdx", "long");
  WriteFile("bad\xff\xfe.mdx", "bad");
  WriteFile("\xE6\x97\xA5\xE6\x9C\xAC.mdx", "nihon");  // 日本: fits 8.3 in Shift-JIS
  Names names = Find("*.MDX", 0);
  // The first alias leaves out the spaces and keeps six letters before "~1"; in the second, each
  // byte that cannot be converted becomes an underscore. The third name takes four bytes in
  // Shift-JIS, so it needs no alias. The order is again by host name: 'A', 'b', then byte 0xE6.
  EXPECT_EQ(names, (Names{"ALONGS~1.MDX", "BAD__~1.MDX", "\x93\xFA\x96\x7B.MDX"}));
  int h = Open("alongs~1.mdx");
  ASSERT_GE(h, 0);
  EXPECT_EQ(ReadAll(h), "long");
  h = Open("BAD__~1.MDX");
  ASSERT_GE(h, 0);
  EXPECT_EQ(ReadAll(h), "bad");
  h = Open("\x93\xFA\x96\x7B.MDX");
  ASSERT_GE(h, 0);
  EXPECT_EQ(ReadAll(h), "nihon");
}

TEST_F(FindTest, AliasesStayTheSameFromSearchToSearch) {
  // Each file holds its own host name as its text.
  for (const char* n : {"long name one.mdx", "long name two.mdx", "long name three.mdx"})
    WriteFile(n, n);
  Names first = Find("*.MDX", 0);
  EXPECT_EQ(first, Find("*.MDX", 0));
  // Each alias leads back to the file it was given for.
  for (const auto& alias : first) {
    int h = Open(alias);
    ASSERT_GE(h, 0) << alias;
    std::string body = ReadAll(h);
    // Used as a pattern, an alias has no wildcard and has to match just its own entry. This search
    // overwrites the record in the DTA, which does no harm since `first` is a finished list.
    EXPECT_EQ(Find(alias, 0), Names{alias});
    EXPECT_NE(body.find("long name"), std::string::npos);
  }
}

// A longer number leaves fewer letters in the eight characters of an alias: "~9" has room for six,
// "~9999" for three. The names must stay distinct all the same.
TEST_F(FindTest, TenThousandFilesSharingOneAliasBaseAreAllFoundOnceAndOpen) {
  MakeDir("MANY");
  for (int i = 0; i < 10000; ++i) WriteFile("MANY/track number " + std::to_string(i) + ".mdx", "");
  // Writes over one of the files just made, so the count stays at 10000.
  WriteFile("MANY/track number 42.mdx", "forty-two");
  ASSERT_FALSE(Int21(0x3B00, "MANY").carry);
  Names names = Find("*.MDX", 0);
  ASSERT_EQ(names.size(), 10000u);
  Names sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // unique() compares neighbours only, hence the sort; it returns the end when nothing was
  // repeated.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (const auto& n : names) EXPECT_LE(n.size(), 12u) << n;
  // Entries come in host name byte order; the alias at the host file's place opens it.
  std::vector<std::string> hosts;
  for (int i = 0; i < 10000; ++i) hosts.push_back("track number " + std::to_string(i) + ".mdx");
  std::sort(hosts.begin(), hosts.end());
  // The place is worked out from the host names alone and then used in `names`, which works
  // because both lists have 10000 entries in the same order. Plain counting would not find it:
  // "10" sorts before "2".
  size_t at = std::find(hosts.begin(), hosts.end(), "track number 42.mdx") - hosts.begin();
  int h = Open(names[at]);
  ASSERT_GE(h, 0) << names[at];
  EXPECT_EQ(ReadAll(h), "forty-two");
}

TEST_F(FindTest, SearchContinuesFromItsOwnRecordWhileAnotherRuns) {
  WriteFile("a.mdx", "");
  WriteFile("b.mdx", "");
  MakeDir("SUB");
  WriteFile("SUB/z.mdx", "");
  Memory& m = machine().memory();
  FarPtr dta{kPspSeg, kDefaultDtaOff};
  ASSERT_FALSE(Int21(0x4E00, "*.MDX", 0).carry);
  // The record is saved after A.MDX was found. The nested search overwrites it in the same DTA,
  // and once it is put back, 4Fh goes on with B.MDX as if nothing had come between.
  uint8_t saved[kDtaBytes];
  m.ReadBlock(dta, saved, sizeof saved);
  ASSERT_FALSE(Int21(0x4E00, "SUB\\*.MDX", 0).carry);  // a nested search
  EXPECT_EQ(m.ReadString(dta + 0x1E, 13), "Z.MDX");
  m.WriteBlock(dta, saved, sizeof saved);
  ASSERT_FALSE(Int21(0x4F00).carry);
  EXPECT_EQ(m.ReadString(dta + 0x1E, 13), "B.MDX");
  EXPECT_TRUE(Int21(0x4F00).carry);
}

TEST_F(FindTest, NoMatchAndMissingDirectoryFailWithTheirCodes) {
  Regs r = Int21(0x4E00, "*.MDX", 0);
  EXPECT_TRUE(r.carry);
  // 0x12 means no more files: the folder exists but nothing matches. 3 below means that the path
  // itself is missing.
  EXPECT_EQ(r.ax, 0x12);
  r = Int21(0x4E00, "NOWHERE\\*.*", 0x10);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x03);
  // A search record no search made finds nothing.
  machine().memory().Fill(FarPtr{kPspSeg, kDefaultDtaOff}, 0xFF, kDtaBytes);
  EXPECT_TRUE(Int21(0x4F00).carry);
}

TEST_F(FindTest, FileThatVanishesBetweenFindAndOpenIsNotFound) {
  WriteFile("gone.mdx", "x");
  ASSERT_EQ(Find("*.MDX", 0), Names{"GONE.MDX"});
  // Deleted on the host, without DOS being told, so the open must not rely on what the search saw.
  unlink(Host("gone.mdx").c_str());
  Regs r = Int21(0x3D00, "GONE.MDX");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x02);
}

TEST_F(FindTest, SymlinkLeadingOutsideTheDriveIsNotListed) {
  std::string outside = MakeTempDir();
  // Two links lead out, one to a folder and one to a file; the third below stays inside and is
  // listed like the folder it points to.
  ASSERT_EQ(symlink(outside.c_str(), Host("escape").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", Host("passwd.txt").c_str()), 0);
  MakeDir("IN");
  ASSERT_EQ(symlink(Host("IN").c_str(), Host("inlink").c_str()), 0);
  EXPECT_EQ(Find("*.*", 0x10), (Names{"IN", "INLINK"}));
  EXPECT_TRUE(Int21(0x3B00, "ESCAPE").carry);
  EXPECT_TRUE(Int21(0x3D00, "PASSWD.TXT").carry);
  // The refused change to ESCAPE left the root as the current directory, so this name is still
  // looked up there.
  EXPECT_FALSE(Int21(0x3B00, "INLINK").carry);
}

}  // namespace
}  // namespace zovi::machine::dos::testing
