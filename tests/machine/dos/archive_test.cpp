// Archives as read-only folders: listed, entered and left, members read, writes refused,
// names as DOS shows them, damaged and hostile archives.
#include <sys/stat.h>

#include "dos_fixture.h"
#include "machine/dos/critical_error.h"
#include "machine/dos/dos_errors.h"
#include "support/archive_maker.h"

namespace zovi::machine::dos::testing {
namespace {

using Names = std::vector<std::string>;
using zovi::testing::ArchiveFile;

// 14 + 3000 + 3 = 3017 bytes. The start and end differ from the filling, so a read that is cut
// short or shifted does not compare equal.
const std::string kSong = std::string("MDX song data ") + std::string(3000, 'x') + "end";
const std::string kBank = std::string(5000, 'p');

class ArchiveTest : public DosTest {
 protected:
  // A folder "src" holding SONG.MDX, SONG.PDX and SUB/DEEP.MDX, packed by `command` into
  // `name` beside it; false when the archiver failed.
  bool Pack(const std::string& name, const std::string& command) {
    MakeDir("src/SUB");
    WriteFile("src/SONG.MDX", kSong);
    WriteFile("src/SONG.PDX", kBank);
    WriteFile("src/SUB/DEEP.MDX", "deep");
    // The archiver runs inside src so that the members are named relative to it, without a leading
    // src. The archive's own path therefore has to come from Host, or it would be created inside
    // src.
    return zovi::testing::RunIn(Host("src"),
                                command + " '" + Host(name) + "' SONG.MDX SONG.PDX SUB");
  }
  // Opens, reads and closes with AH=3Eh, so repeated reads do not use up handles. A failed open
  // returns a text that no test uses as member data, so the caller's comparison fails with a
  // readable reason.
  std::string Read(const std::string& name) {
    int h = Open(name);
    if (h < 0) return "(open failed)";
    std::string data = ReadAll(h);
    Regs r;
    r.ax = 0x3E00;
    r.bx = uint16_t(h);
    Int21(r);
    return data;
  }
};

struct Archiver {
  const char* name;
  const char* command;
};

class ArchiverTest : public ArchiveTest, public ::testing::WithParamInterface<Archiver> {};

TEST_P(ArchiverTest, ArchiveIsAFolderWithItsMembersReadAsFiles) {
  const Archiver& a = GetParam();
  ASSERT_TRUE(Pack(a.name, a.command)) << a.command;
  std::vector<uint8_t> attrs;
  // Attribute 10h asks for folders as well as files. root[0] is the archive because each name in
  // the parameter list sorts before SRC; even SONGS.ZIP does, since O comes before R.
  Names root = Find("*.*", 0x10, &attrs);
  ASSERT_EQ(root.size(), 2u);  // the archive and "src"
  EXPECT_EQ(attrs[0], 0x10) << root[0];
  // With attribute 00h only plain files match. src is a folder too, so an empty result shows that
  // the archive has left the list of files.
  EXPECT_EQ(Find("*.*", 0x00), (Names{}));  // not a file any more

  ASSERT_FALSE(Int21(0x3B00, root[0]).carry);
  EXPECT_EQ(CurDir(), root[0]);
  // In the byte order of the names, as in a host folder.
  attrs.clear();
  EXPECT_EQ(Find("*.*", 0x10, &attrs), (Names{".", "..", "SONG.MDX", "SONG.PDX", "SUB"}));
  EXPECT_EQ(attrs, (std::vector<uint8_t>{0x10, 0x10, 0x20, 0x20, 0x10}));
  EXPECT_EQ(Find("*.MDX", 0x00), (Names{"SONG.MDX"}));
  EXPECT_EQ(Read("SONG.MDX"), kSong);
  // The lower-case spelling checks that member names match without regard to case, like other DOS
  // names.
  EXPECT_EQ(Read("song.pdx"), kBank);
  EXPECT_EQ(Read("SUB\\DEEP.MDX"), "deep");

  ASSERT_FALSE(Int21(0x3B00, "SUB").carry);
  EXPECT_EQ(CurDir(), root[0] + "\\SUB");
  EXPECT_EQ(Find("*.*", 0x10), (Names{".", "..", "DEEP.MDX"}));
  EXPECT_EQ(Read("..\\SONG.MDX"), kSong);
  // One path crosses the archive's border: the first .. goes from SUB to the archive's top, the
  // second from there to the drive's root.
  ASSERT_FALSE(Int21(0x3B00, "..\\..").carry);
  EXPECT_EQ(CurDir(), "");
  EXPECT_EQ(Read(root[0] + "\\SUB\\DEEP.MDX"), "deep");
}

INSTANTIATE_TEST_SUITE_P(
    EveryArchiver, ArchiverTest,
    ::testing::Values(Archiver{"LH5.LZH", "lha ao5q"}, Archiver{"LH6.LZH", "lha ao6q"},
                      Archiver{"LH7.LZH", "lha ao7q"}, Archiver{"LH0.LZH", "lha azq"},
                      Archiver{"LEVEL0.LZH", "lha a0q"}, Archiver{"LEVEL1.LZH", "lha a1q"},
                      Archiver{"SONGS.ZIP", "zip -qr"}, Archiver{"SONGS.7Z", "7z a -bd"},
                      Archiver{"SONGS.TAR", "tar cf"}, Archiver{"SONGS.TGZ", "tar czf"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the dot is replaced: LH5.LZH
      // becomes LH5_LZH.
      std::string n = info.param.name;
      return n.substr(0, n.find('.')) + "_" + n.substr(n.find('.') + 1);
    });

TEST_F(ArchiveTest, FileIsAnArchiveByItsBytesNotItsName) {
  WriteFile("FAKE.LZH", std::string(100, 'n'));
  WriteFile("REAL.BIN", zovi::testing::StoredLzh({{"A.MDX", "a"}}));
  WriteFile("SONG.MDX", zovi::testing::StoredLzh({{"A.MDX", "a"}}));  // songs stay songs
  WriteFile("ZADO.MDV", zovi::testing::StoredLzh({{"A.MDX", "a"}}));  // and device tables
  std::vector<uint8_t> attrs;
  EXPECT_EQ(Find("*.*", 0x10, &attrs), (Names{"FAKE.LZH", "REAL.BIN", "SONG.MDX", "ZADO.MDV"}));
  // Only the second entry, REAL.BIN, is a folder. FAKE.LZH has the name without the bytes; the
  // last two have the bytes but keep their file attribute because of their extensions.
  EXPECT_EQ(attrs, (std::vector<uint8_t>{0x20, 0x10, 0x20, 0x20}));
  EXPECT_EQ(Read("REAL.BIN\\A.MDX"), "a");
  EXPECT_EQ(Read("FAKE.LZH"), std::string(100, 'n'));
  EXPECT_EQ(Open("REAL.BIN"), -1);  // a folder now
}

TEST_F(ArchiveTest, ShiftJisAndUtf8NamesListAsDosShowsThem) {
  // 曲 is 8BC8h in Shift-JIS; 表 is 955Ch, whose trail byte is a backslash.
  const std::string kyoku = "\x8B\xC8", hyo = "\x95\x5C";
  // The second member's path begins 95h 5Ch 5Ch: the first 5Ch is the trail byte of the character,
  // the second is the separator. Splitting at each 5Ch would break the folder name apart.
  WriteFile("SJIS.LZH",
            zovi::testing::StoredLzh({{kyoku + ".MDX", "1"}, {hyo + "\\" + hyo + ".MDX", "2"}}));
  // The flag goes with the encoding of the names: false with Shift-JIS bytes, true with UTF-8.
  // Both archives must list the same name, 8BC8h followed by .MDX.
  WriteFile("CP932.ZIP", zovi::testing::StoredZip({{kyoku + ".MDX", "3"}}, false));
  WriteFile("UTF8.ZIP", zovi::testing::StoredZip({{"\xE6\x9B\xB2.MDX", "4"}}, true));
  WriteFile("LONG.TAR", zovi::testing::PlainTar({{"a long song name.mdx", "5"}}));
  EXPECT_EQ(Find("SJIS.LZH\\*.*", 0x10), (Names{".", "..", kyoku + ".MDX", hyo}));
  EXPECT_EQ(Find("SJIS.LZH\\" + hyo + "\\*.*", 0x10), (Names{".", "..", hyo + ".MDX"}));
  EXPECT_EQ(Read("SJIS.LZH\\" + hyo + "\\" + hyo + ".MDX"), "2");
  EXPECT_EQ(Find("CP932.ZIP\\*.MDX", 0), (Names{kyoku + ".MDX"}));
  EXPECT_EQ(Find("UTF8.ZIP\\*.MDX", 0), (Names{kyoku + ".MDX"}));
  EXPECT_EQ(Read("UTF8.ZIP\\" + kyoku + ".MDX"), "4");
  // The spaces are dropped, the first six characters kept in upper case and ~1 added: "a long song
  // name" becomes ALONGS~1.
  EXPECT_EQ(Find("LONG.TAR\\*.*", 0), (Names{"ALONGS~1.MDX"}));
  EXPECT_EQ(Read("LONG.TAR\\ALONGS~1.MDX"), "5");
}

TEST_F(ArchiveTest, MemberPathsNeverLeaveTheArchive) {
  WriteFile("EVIL.TAR", zovi::testing::PlainTar({{"../../OUT.MDX", "up"},
                                                 {"/etc/ABS.MDX", "abs"},
                                                 {"C:\\DRIVE.MDX", "drive"},
                                                 {"ok/./IN.MDX", "in"}}));
  // The paths that climb, start at the root or name a drive end up at the archive's top under
  // their last part, so /etc/ABS.MDX leaves no ETC folder. ok/./IN.MDX loses only the dot. OK
  // follows OUT.MDX because lower-case bytes sort after upper-case ones.
  EXPECT_EQ(Find("EVIL.TAR\\*.*", 0x10),
            (Names{".", "..", "ABS.MDX", "DRIVE.MDX", "OUT.MDX", "OK"}));
  EXPECT_EQ(Read("EVIL.TAR\\OUT.MDX"), "up");
  EXPECT_EQ(Read("EVIL.TAR\\OK\\IN.MDX"), "in");
  EXPECT_EQ(Find("*.*", 0x10), (Names{"EVIL.TAR"}));  // nothing appeared beside it
}

TEST_F(ArchiveTest, DamagedArchivesListWhatComesBeforeTheDamage) {
  std::string lzh = zovi::testing::StoredLzh({{"GOOD.MDX", kSong}, {"CUT.MDX", kSong}});
  // The last 100 bytes reach into the data of CUT.MDX, so its header is whole but its 3017 bytes
  // are not.
  WriteFile("CUT.LZH", lzh.substr(0, lzh.size() - 100));
  std::string zip = zovi::testing::StoredZip({{"GOOD.MDX", kSong}, {"CUT.MDX", kSong}}, false);
  // The first CUT.MDX found is the name in the member's local header. Ending 500 bytes later cuts
  // its data and also drops the central directory, which a ZIP keeps after all members.
  WriteFile("CUT.ZIP", zip.substr(0, zip.find("CUT.MDX") + 500));
  for (const std::string arc : {"CUT.LZH", "CUT.ZIP"}) {
    Names listed = Find(arc + "\\*.MDX", 0);
    ASSERT_FALSE(listed.empty()) << arc;
    // Whether the cut member is listed is left open. CUT.MDX would sort before GOOD.MDX, so the
    // good one is accepted at either end.
    EXPECT_EQ(listed[0] == "GOOD.MDX" || listed.back() == "GOOD.MDX", true) << arc;
    EXPECT_EQ(Read(arc + "\\GOOD.MDX"), kSong) << arc;
    EXPECT_EQ(Open(arc + "\\CUT.MDX"), -1) << arc;
  }
}

TEST_F(ArchiveTest, MemberWhoseCrcFailsDoesNotOpen) {
  std::string lzh = zovi::testing::StoredLzh({{"BAD.MDX", kSong}, {"OK.MDX", "fine"}});
  // Stored data appear in the archive unchanged, so the song can be found and one bit flipped
  // while the recorded CRC stays that of the original.
  lzh[lzh.find(kSong) + 10] ^= 1;
  WriteFile("CRC.LZH", lzh);
  std::string zip = zovi::testing::StoredZip({{"BAD.MDX", kSong}}, false);
  zip[zip.find(kSong) + 10] ^= 1;
  WriteFile("CRC.ZIP", zip);
  for (const std::string arc : {"CRC.LZH", "CRC.ZIP"}) {
    // Listing does not depend on the data: the damaged member still shows, and the error comes
    // only when it is opened.
    EXPECT_EQ(Find(arc + "\\BAD.MDX", 0), (Names{"BAD.MDX"}));
    Regs r = Int21(0x3D00, arc + "\\BAD.MDX");
    EXPECT_TRUE(r.carry) << arc;
    EXPECT_EQ(r.ax, kErrDataError) << arc;
  }
  EXPECT_EQ(Read("CRC.LZH\\OK.MDX"), "fine");
}

TEST_F(ArchiveTest, SeekAndReadInsideAMember) {
  WriteFile("S.LZH", zovi::testing::StoredLzh({{"S.PDX", "0123456789"}}));
  int h = Open("S.LZH\\S.PDX");
  ASSERT_GE(h, 0);
  Regs r;
  r.ax = 0x4202;  // from the end
  r.bx = uint16_t(h);
  // CX:DX together are the signed offset FFFFFFFDh, or -3; from the end of 10 bytes that gives
  // position 7.
  r.cx = 0xFFFF;
  r.dx = 0xFFFD;  // -3
  r = Int21(r);
  ASSERT_FALSE(r.carry);
  EXPECT_EQ(r.ax, 7);
  EXPECT_EQ(ReadAll(h), "789");
  // Clearing the registers matters: a CX left at FFFFh would turn the offset 2 into FFFF0002h.
  r = Regs{};
  r.ax = 0x4200;
  r.bx = uint16_t(h);
  r.dx = 2;
  EXPECT_FALSE(Int21(r).carry);
  EXPECT_EQ(ReadAll(h), "23456789");
}

TEST_F(ArchiveTest, EveryWriteInsideAnArchiveIsWriteProtectAndChangesNothing) {
  WriteFile("RO.LZH", zovi::testing::StoredLzh({{"SONG.MDX", kSong}, {"ZADO.MDV", "dev"}}));
  const std::string before = ReadHostFile("RO.LZH");
  // The handler answers Fail, so each refused call returns to the program with an error, and crit
  // records what the handler was given.
  InstallCritHandler(kActionFail);
  ASSERT_FALSE(Int21(0x3B00, "RO.LZH").carry);
  struct Call {
    uint16_t ax;
    std::string path;
  };
  // In order: create a new file, create over a member, open for writing, open for reading and
  // writing, delete, and create through a full path.
  for (const Call& c :
       {Call{0x3C00, "NEW.MDV"}, Call{0x3C00, "ZADO.MDV"}, Call{0x3D01, "ZADO.MDV"},
        Call{0x3D02, "SONG.MDX"}, Call{0x4100, "SONG.MDX"}, Call{0x3C00, "A:\\RO.LZH\\X.MDV"}}) {
    // Emptied for each call so that the count of 1 below belongs to this call alone.
    crit.clear();
    Regs r = Int21(c.ax, c.path);
    EXPECT_TRUE(r.carry) << std::hex << c.ax << " " << c.path;
    EXPECT_EQ(r.ax, kErrAccessDenied);
    ASSERT_EQ(crit.size(), 1u) << std::hex << c.ax << " " << c.path;
    EXPECT_EQ(crit[0].di & 0xFF, kCritWriteProtect);
    EXPECT_EQ(crit[0].ax >> 8 & 0x01, 1);  // while writing
  }
  // The archive itself is a folder: not to be created over, deleted or renamed.
  ASSERT_FALSE(Int21(0x3B00, "\\").carry);
  EXPECT_TRUE(Int21(0x3C00, "RO.LZH").carry);
  EXPECT_TRUE(Int21(0x4100, "RO.LZH").carry);
  EXPECT_EQ(ReadHostFile("RO.LZH"), before);
  EXPECT_EQ(Find("*.*", 0x10), (Names{"RO.LZH"}));
}

TEST_F(ArchiveTest, WriteToAMemberHandleIsRefused) {
  WriteFile("RO.ZIP", zovi::testing::StoredZip({{"SONG.MDX", kSong}}, false));
  int h = Open("RO.ZIP\\SONG.MDX");
  ASSERT_GE(h, 0);
  Regs r;
  r.ax = 0x4000;
  r.bx = uint16_t(h);
  r.cx = 4;
  r.ds = kDataSeg;
  EXPECT_TRUE(Int21(r).carry);
  r.ax = 0x6800;
  EXPECT_FALSE(Int21(r).carry);  // commit: nothing to write
  // The whole song comes back, so the refused write neither changed the data nor moved the file
  // position.
  EXPECT_EQ(ReadAll(h), kSong);
}

TEST_F(ArchiveTest, ArchiveChangedOnTheHostIsReadAnew) {
  WriteFile("C.ZIP", zovi::testing::StoredZip({{"ONE.MDX", "1"}}, false));
  EXPECT_EQ(Find("C.ZIP\\*.MDX", 0), (Names{"ONE.MDX"}));
  // Same archive name, but the stored data are one byte longer, so the two versions differ in size
  // even if both are written within one time stamp.
  WriteFile("C.ZIP", zovi::testing::StoredZip({{"TWO.MDX", "22"}}, false));
  EXPECT_EQ(Find("C.ZIP\\*.MDX", 0), (Names{"TWO.MDX"}));
  EXPECT_EQ(Read("C.ZIP\\TWO.MDX"), "22");
}

}  // namespace
}  // namespace zovi::machine::dos::testing
