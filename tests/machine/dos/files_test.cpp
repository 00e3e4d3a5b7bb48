// File handles: opening case-blind, reading, seeking, writing, limits.
#include <sys/stat.h>
#include <unistd.h>

#include "dos_fixture.h"
#include "machine/dos/dos.h"

namespace zovi::machine::dos::testing {
namespace {

// Adds seek, write and close by handle. They return all registers, so a test can look at carry and
// AX itself.
class FilesTest : public DosTest {
 protected:
  // The signed offset is split over CX:DX: -3 is 0xFFFFFFFD, so CX gets 0xFFFF and DX 0xFFFD.
  Regs Seek(int h, uint8_t origin, int32_t offset) {
    Regs r;
    r.ax = uint16_t(0x4200 | origin);
    r.bx = uint16_t(h);
    r.cx = uint16_t(uint32_t(offset) >> 16);
    r.dx = uint16_t(offset);
    return Int21(r);
  }
  // The bytes go to offset 0x2000, just past the 0x1000 bytes ReadAll fills from 0x1000. The count
  // has to fit the 16 bits of CX; an empty string makes a write of zero bytes, which cuts the file
  // at the current position.
  Regs Write(int h, const std::string& bytes) {
    machine().memory().WriteBlock(FarPtr{kDataSeg, 0x2000}, bytes.data(), bytes.size());
    Regs r;
    r.ax = 0x4000;
    r.bx = uint16_t(h);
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
  // The third name shows that a forward slash separates folders as well.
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
  // Handles 0 to 4 are the standard devices, so a file gets 5 at the lowest.
  ASSERT_GE(h, 5);
  Regs r = Seek(h, 0, 4);
  EXPECT_EQ(r.ax, 4);
  EXPECT_EQ(ReadAll(h), "456789");
  r = Seek(h, 2, -3);
  // The new position comes back in DX:AX; three before the end of ten bytes is 7.
  EXPECT_EQ(r.ax | uint32_t(r.dx) << 16, 7u);
  EXPECT_EQ(ReadAll(h), "789");
  r = Seek(h, 0, 0x12345);  // past the end: reads give nothing
  EXPECT_EQ(r.dx, 0x1);
  EXPECT_EQ(ReadAll(h), "");
  EXPECT_FALSE(Close(h).carry);
  // A second close finds the handle free already: error 6, invalid handle.
  r = Close(h);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 6);
  EXPECT_TRUE(Seek(h, 0, 0).carry);
}

TEST_F(FilesTest, OpenFailuresGiveDosErrorCodes) {
  MakeDir("DIR");
  WriteFile("RO.TXT", "x");
  chmod(Host("RO.TXT").c_str(), 0444);
  // The codes are 2 file not found, 3 path not found, 5 access denied and 0x0C invalid access
  // code. RO.TXT gives 5 for a write open, but 0x0C for access 3, which is no valid mode whatever
  // the file allows.
  struct Case {
    const char* name;
    uint8_t access;
    uint16_t error;
  } cases[] = {
      {"MISSING.MDX", 0, 2}, {"NODIR\\X.MDX", 0, 3}, {"DIR", 0, 5},
      {"RO.TXT", 1, 5},      {"RO.TXT", 3, 0x0C},
  };
  for (const auto& c : cases) {
    Regs r = Int21(uint16_t(0x3D00 | c.access), c.name);
    EXPECT_TRUE(r.carry) << c.name;
    EXPECT_EQ(r.ax, c.error) << c.name;
  }
  EXPECT_GE(Open("RO.TXT", 0), 0);
}

TEST_F(FilesTest, CreateWritesUpperCaseNameAndReplacesWhatWasThere) {
  int h = Create("zado.mdv");
  ASSERT_GE(h, 0);
  EXPECT_EQ(Write(h, "record").ax, 6);
  Close(h);
  EXPECT_EQ(ReadHostFile("ZADO.MDV"), "record");
  // Creating again, in any case, empties the same host file.
  h = Create("Zado.Mdv");
  Write(h, "new");
  Close(h);
  EXPECT_EQ(ReadHostFile("ZADO.MDV"), "new");
  // Fourteen characters stand before the dot, where an 8.3 name has room for eight.
  EXPECT_TRUE(Int21(0x3C00, "long file name.txt").carry);
  // A Shift-JIS name becomes a UTF-8 host name.
  h = Create("\x93\xFA.TXT");
  ASSERT_GE(h, 0);
  Close(h);
  EXPECT_EQ(access(Host("\xE6\x97\xA5.TXT").c_str(), F_OK), 0);
}

// "XY" lands on positions 2 and 3 and gives "abXYefgh"; the empty write at position 6 then drops
// "gh".
TEST_F(FilesTest, ReadWriteHandleOverwritesInPlaceAndZeroWriteCutsTheFile) {
  WriteFile("F.BIN", "abcdefgh");
  int h = Open("F.BIN", 2);
  ASSERT_GE(h, 0);
  Seek(h, 0, 2);
  Write(h, "XY");
  Seek(h, 0, 6);
  Write(h, "");  // the file ends here now
  Close(h);
  EXPECT_EQ(ReadHostFile("F.BIN"), "abXYef");
}

TEST_F(FilesTest, HandlesRunOutAtTwentyAndComeBackWhenClosed) {
  WriteFile("F.BIN", "x");
  std::vector<int> open;
  // Twenty handles less the five standard devices leave fifteen, numbered 5 to 19.
  for (int i = 0; i < 15; ++i) open.push_back(Open("F.BIN"));
  EXPECT_EQ(open.front(), 5);
  EXPECT_EQ(open.back(), 19);
  Regs r = Int21(0x3D00, "F.BIN");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 4);
  // This frees handle 8, the one free place in the table, so the next open has to get that number.
  Close(open[3]);
  EXPECT_EQ(Open("F.BIN"), open[3]);
}

TEST_F(FilesTest, StandardOutputGoesToTheConsoleHook) {
  std::string seen;
  machine();
  // The hook keeps a reference to the local `seen`, so output has to end with the test body.
  machine().dos().output = [&](const uint8_t* b, size_t n) {
    seen.append(reinterpret_cast<const char*>(b), n);
  };
  // Three ways of writing meet in the hook: 40h on handle 1, 09h with a string that ends at '$'
  // instead of a NUL, and 02h with one character in DL.
  EXPECT_EQ(Write(1, "hello").ax, 5);
  Int21(0x0900, "dollar$not this");
  Regs r;
  r.ax = 0x0200;
  r.set_dl('!');
  Int21(r);
  EXPECT_EQ(seen, "hellodollar!");
}

}  // namespace
}  // namespace zovi::machine::dos::testing
