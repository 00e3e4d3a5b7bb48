// File handles: opening case-blind, reading, seeking, writing, limits.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dos_fixture.h"
#include "machine/dos/dos.h"

namespace zovi::machine::dos::testing {
namespace {

// Exercises the int 21h file services by loading registers and calling Int21, then checks both
// sides of each call: AX and carry as the DOS program sees them, and the bytes or names left in
// the host folder. Seek, Write and Close take a handle that an open or create returned and hand
// back the whole register set, since AX holds a result or, with carry set, an error code. A test
// closes its handle before it reads the host file.
class FilesTest : public DosTest {
 protected:
  Regs Seek(int h, uint8_t origin, int32_t offset) {
    Regs r;
    r.ax = uint16_t(0x4200 | origin);
    r.bx = uint16_t(h);
    // The offset travels as CX:DX in two's complement: -3 becomes CX FFFFh, DX FFFDh.
    r.cx = uint16_t(uint32_t(offset) >> 16);
    r.dx = uint16_t(offset);
    return Int21(r);
  }
  Regs Write(int h, const std::string& bytes) {
    machine().memory().WriteBlock(FarPtr{kDataSeg, 0x2000}, bytes.data(), bytes.size());
    Regs r;
    r.ax = 0x4000;
    r.bx = uint16_t(h);
    // CX is 16 bits wide, so `bytes` must stay under 65536; a count of 0 means cut the file here,
    // not write nothing.
    r.cx = uint16_t(bytes.size());
    r.ds = kDataSeg;
    r.dx = 0x2000;
    return Int21(r);
  }
  Regs Close(int h) {
    Regs r;
    r.ax = 0x3E00;
    r.bx = uint16_t(h);
    return Int21(r);
  }
};

TEST_F(FilesTest, OpensAreCaseBlindWhateverTheHostCase) {
  MakeDir("Songs");
  WriteFile("Songs/MiXed.Mdx", "mixed");
  for (const char* name :
       {"SONGS\\MIXED.MDX", "songs\\mixed.mdx", "Songs/MiXed.Mdx", "A:\\songs\\Mixed.MDX"}) {
    int h = Open(name);
    ASSERT_GE(h, 0) << name;
    EXPECT_EQ(ReadAll(h), "mixed");
    EXPECT_FALSE(Close(h).carry);
  }
}

TEST_F(FilesTest, ReadSeekAndCloseFollowTheHandle) {
  WriteFile("DATA.BIN", "0123456789");
  int h = Open("DATA.BIN");
  // Handles 0 to 4 are the standard devices, so a file gets 5 or more.
  ASSERT_GE(h, 5);
  Regs r = Seek(h, 0, 4);
  EXPECT_EQ(r.ax, 4);
  EXPECT_EQ(ReadAll(h), "456789");
  r = Seek(h, 2, -3);
  // Origin 2 counts from the end, 10 - 3 = 7, and the new position comes back in DX:AX.
  EXPECT_EQ(r.ax | uint32_t(r.dx) << 16, 7u);
  EXPECT_EQ(ReadAll(h), "789");
  r = Seek(h, 0, 0x12345);  // past the end: reads give nothing
  EXPECT_EQ(r.dx, 0x1);
  EXPECT_EQ(ReadAll(h), "");
  EXPECT_FALSE(Close(h).carry);
  // The handle is already closed, so this and the seek below fail; 6 is DOS's invalid handle.
  r = Close(h);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 6);
  EXPECT_TRUE(Seek(h, 0, 0).carry);
}

TEST_F(FilesTest, OpenFailuresGiveDosErrorCodes) {
  MakeDir("DIR");
  WriteFile("RO.TXT", "x");
  chmod(Host("RO.TXT").c_str(), 0444);
  struct Case {
    const char* name;
    uint8_t access;
    uint16_t error;
  } cases[] = {
      {"MISSING.MDX", 0, 2}, {"NODIR\\X.MDX", 0, 3}, {"DIR", 0, 5},
      {"RO.TXT", 1, 5},      {"RO.TXT", 3, 0x0C},
  };
  // Each refusal is heard by its path as the caller gave it; an open that works is not.
  std::vector<std::string> heard;
  machine().dos().openFailed = [&heard](const std::string& path) { heard.push_back(path); };
  for (const auto& c : cases) {
    // The access mode goes in AL: 1 asks to write a read-only file, 3 is no valid mode at all.
    Regs r = Int21(uint16_t(0x3D00 | c.access), c.name);
    EXPECT_TRUE(r.carry) << c.name;
    EXPECT_EQ(r.ax, c.error) << c.name;
    // Must stop the test here, as back() on an empty vector is undefined.
    ASSERT_FALSE(heard.empty()) << c.name;
    EXPECT_EQ(heard.back(), c.name);
  }
  EXPECT_EQ(heard.size(), std::size(cases));
  EXPECT_GE(Open("RO.TXT", 0), 0);
  EXPECT_EQ(heard.size(), std::size(cases));
}

TEST_F(FilesTest, CreateWritesUpperCaseNameAndReplacesWhatWasThere) {
  int h = Create("zado.mdv");
  ASSERT_GE(h, 0);
  EXPECT_EQ(Write(h, "record").ax, 6);
  Close(h);
  EXPECT_EQ(ReadHostFile("ZADO.MDV"), "record");
  // Creating again, in any case, empties the same host file.
  h = Create("Zado.Mdv");
  // Shorter than "record" on purpose: without truncation the file would read "neword".
  Write(h, "new");
  Close(h);
  EXPECT_EQ(ReadHostFile("ZADO.MDV"), "new");
  EXPECT_TRUE(Int21(0x3C00, "long file name.txt").carry);
  // A Shift-JIS name becomes a UTF-8 host name.
  h = Create("\x93\xFA.TXT");
  ASSERT_GE(h, 0);
  Close(h);
  // 93FAh in Shift-JIS is U+65E5, which is E6 97 A5 in UTF-8.
  EXPECT_EQ(access(Host("\xE6\x97\xA5.TXT").c_str(), F_OK), 0);
}

// Create new makes a file only where nothing of that name is, and never through a link: a
// link planted under the name, to a song beside it or to a file outside the drive, leaves
// what it points to as it was.
TEST_F(FilesTest, CreateNewMakesAFileOnlyWhereNothingIs) {
  const std::string outside = MakeTempDir();
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* name;
    uint16_t error;  // 0: made
  } cases[] = {
      {"nothing there", [] {}, "zado.$$$", 0},
      {"a file of that name", [&] { WriteFile("ZADO.$$$", "stale"); }, "zado.$$$", 0x50},
      {"a link to a song beside it",
       [&] { ASSERT_EQ(symlink("SONG.MDX", Host("zado.$$$").c_str()), 0); }, "ZADO.$$$", 0x50},
      {"a link out of the drive under the host name",
       [&] { ASSERT_EQ(symlink((outside + "/F.TXT").c_str(), Host("ZADO.$$$").c_str()), 0); },
       "zado.$$$", 0x50},
      {"a dangling link under the host name",
       [&] { ASSERT_EQ(symlink("GONE.TXT", Host("ZADO.$$$").c_str()), 0); }, "zado.$$$", 0x50},
      {"a folder of that name", [&] { MakeDir("ZADO.$$$"); }, "zado.$$$", 0x50},
      {"a folder that is not there", [] {}, "NODIR\\ZADO.$$$", 3},
  };
  for (const Case& c : cases) {
    // Both spellings go, since cases plant under either one; remove_all deletes a link itself, not
    // its target. The two files below are rewritten so that each case starts from the same state.
    std::filesystem::remove_all(Host("ZADO.$$$"));
    std::filesystem::remove_all(Host("zado.$$$"));
    WriteFile("SONG.MDX", "song");
    std::ofstream(outside + "/F.TXT") << "outside";
    c.plant();
    Regs r = Int21(0x5B00, c.name);
    EXPECT_EQ(r.carry, c.error != 0) << c.what;
    if (c.error != 0) {
      EXPECT_EQ(r.ax, c.error) << c.what;
    } else {
      // On success AX is the new handle, in the register that otherwise carries the error.
      EXPECT_EQ(Write(r.ax, "new").ax, 3) << c.what;
      Close(r.ax);
      EXPECT_EQ(ReadHostFile("ZADO.$$$"), "new") << c.what;
    }
    EXPECT_EQ(ReadHostFile("SONG.MDX"), "song") << c.what;
    std::ifstream in(outside + "/F.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside") << c.what;
    // Following the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(Host("GONE.TXT"))) << c.what;
  }
}

TEST_F(FilesTest, ReadWriteHandleOverwritesInPlaceAndZeroWriteCutsTheFile) {
  WriteFile("F.BIN", "abcdefgh");
  int h = Open("F.BIN", 2);
  ASSERT_GE(h, 0);
  Seek(h, 0, 2);
  Write(h, "XY");
  Seek(h, 0, 6);
  // The file is "abXYefgh" by now and the position 6, so "gh" is dropped.
  Write(h, "");  // the file ends here now
  Close(h);
  EXPECT_EQ(ReadHostFile("F.BIN"), "abXYef");
}

TEST_F(FilesTest, HandlesRunOutAtTwentyAndComeBackWhenClosed) {
  WriteFile("F.BIN", "x");
  std::vector<int> open;
  // Twenty handles less the five standard ones leaves 15, numbered 5 to 19.
  for (int i = 0; i < 15; ++i) open.push_back(Open("F.BIN"));
  EXPECT_EQ(open.front(), 5);
  EXPECT_EQ(open.back(), 19);
  Regs r = Int21(0x3D00, "F.BIN");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 4);
  // Frees handle 8, the one free slot, so the next open must return it.
  Close(open[3]);
  EXPECT_EQ(Open("F.BIN"), open[3]);
}

TEST_F(FilesTest, StandardOutputGoesToTheConsoleHook) {
  std::string seen;
  machine();
  machine().dos().output = [&](const uint8_t* b, size_t n) {
    seen.append(reinterpret_cast<const char*>(b), n);
  };
  EXPECT_EQ(Write(1, "hello").ax, 5);
  // Function 09h prints up to the "$" and leaves the "$" itself out.
  Int21(0x0900, "dollar$not this");
  Regs r;
  r.ax = 0x0200;
  r.set_dl('!');
  Int21(r);
  // Handle write, string print and character print reach the same hook, in call order.
  EXPECT_EQ(seen, "hellodollar!");
}

}  // namespace
}  // namespace zovi::machine::dos::testing
