// Replacing files: 41h delete, 56h rename (over an existing file too), 68h commit.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "dos_fixture.h"
#include "machine/dos/critical_error.h"
#include "machine/dos/dos.h"

namespace zovi::machine::dos::testing {
namespace {

// Adds rename, which needs two names, and a view of the host side. HostHas takes a name below
// drive A:, while WriteHostPath and ReadHostPath take whole host paths, so that files outside the
// drive can be set up and checked.
class ReplaceTest : public DosTest {
 protected:
  // 56h with the old name at DS:DX and the new one at ES:DI.
  Regs Rename(const std::string& from, const std::string& to) {
    // The names lie 0x100 bytes apart; an old name of 256 characters or more would have its end
    // overwritten by the new one.
    machine().memory().WriteBlock(FarPtr{kDataSeg, 0x0000}, from.c_str(), from.size() + 1);
    machine().memory().WriteBlock(FarPtr{kDataSeg, 0x0100}, to.c_str(), to.size() + 1);
    Regs r;
    r.ax = 0x5600;
    r.ds = kDataSeg;
    r.dx = 0x0000;
    r.es = kDataSeg;
    r.di = 0x0100;
    return Int21(r);
  }
  // access() follows links, so a link that points to nothing counts as missing.
  bool HostHas(const std::string& relative) { return access(Host(relative).c_str(), F_OK) == 0; }
  static void WriteHostPath(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadHostPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(ReplaceTest, RenameOverAnExistingFileReplacesItWhole) {
  WriteFile("zado.mdv", "old records");
  WriteFile("ZADO.$$$", "new");
  Regs r = Rename("zado.$$$", "ZADO.MDV");
  EXPECT_FALSE(r.carry) << r.ax;
  EXPECT_EQ(ReadHostFile("zado.mdv"), "new") << "the existing host name is kept";
  EXPECT_FALSE(HostHas("ZADO.$$$"));
  // No second file in the spelling of the call may appear beside "zado.mdv". This tells the two
  // apart only on a host file system that minds case.
  EXPECT_FALSE(HostHas("ZADO.MDV"));
}

TEST_F(ReplaceTest, RenameGivesANewNameInTheSameOrAnotherDirectory) {
  MakeDir("SUB");
  WriteFile("ONE.TXT", "1");
  EXPECT_FALSE(Rename("ONE.TXT", "TWO.TXT").carry);
  EXPECT_EQ(ReadHostFile("TWO.TXT"), "1");
  // The new name has a drive and a folder and moves the file; its lower case becomes THREE.TXT on
  // the host.
  EXPECT_FALSE(Rename("two.txt", "A:\\SUB\\three.txt").carry);
  EXPECT_EQ(ReadHostFile("SUB/THREE.TXT"), "1");
  EXPECT_FALSE(HostHas("TWO.TXT"));
}

TEST_F(ReplaceTest, RenameRefusals) {
  std::string b = MakeTempDir();
  // This still counts, because MakeDir and WriteFile touch only the host; the first Rename builds
  // the machine.
  config.dos.drives.push_back({'B', b});
  MakeDir("DIR");
  WriteFile("F.TXT", "f");
  WriteFile("RO.TXT", "ro");
  chmod(Host("RO.TXT").c_str(), 0444);
  // 0x11 means not the same device: a rename does not move a file between drives. The refused
  // calls must leave F.TXT where it is, or the later cases that start from it would give 2.
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    uint16_t error;
  } cases[] = {
      {"missing file", "GONE.TXT", "X.TXT", 2},
      {"missing folder of the new name", "F.TXT", "NODIR\\X.TXT", 3},
      {"only files are renamed", "DIR", "X.TXT", 5},
      {"a directory is not replaced", "F.TXT", "DIR", 5},
      {"a read-only file is not replaced", "F.TXT", "RO.TXT", 5},
      {"a name that is no DOS name", "F.TXT", "long file name.txt", 3},
      {"another drive", "F.TXT", "B:\\F.TXT", 0x11},
  };
  for (const Case& c : cases) {
    Regs r = Rename(c.from, c.to);
    EXPECT_TRUE(r.carry) << c.what;
    EXPECT_EQ(r.ax, c.error) << c.what;
  }
  EXPECT_EQ(ReadHostFile("F.TXT"), "f");
  EXPECT_EQ(ReadHostFile("RO.TXT"), "ro");
}

TEST_F(ReplaceTest, ChangesInAReadOnlyDirectoryAreWriteProtect) {
  MakeDir("RO");
  WriteFile("RO/OLD.TXT", "old");
  WriteFile("RO/NEW.TXT", "new");
  // Takes away the right to change entries in the folder, while the files in it stay writable. The
  // fixture gives the permission back at the end.
  chmod(Host("RO").c_str(), 0555);
  // The handler answers "ignore", yet both calls still have to report failure to the program, as
  // error 5.
  InstallCritHandler(kActionIgnore);
  Regs r = Rename("RO\\NEW.TXT", "RO\\OLD.TXT");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5);
  r = Int21(0x4100, "RO\\NEW.TXT");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5);
  // One critical error for each call, with no further tries.
  ASSERT_EQ(crit.size(), 2u);
  for (const auto& c : crit) {
    // The high byte of AX describes the error: bit 7 clear means a disk error, bit 0 set means a
    // write.
    EXPECT_EQ(c.ax >> 8 & 0x81, 0x01);  // a disk error while writing
    EXPECT_EQ(c.di & 0xFF, 0);          // write protect
  }
  EXPECT_EQ(ReadHostFile("RO/OLD.TXT"), "old");
  EXPECT_EQ(ReadHostFile("RO/NEW.TXT"), "new");
}

TEST_F(ReplaceTest, DeleteRemovesAFileOnly) {
  MakeDir("DIR");
  WriteFile("Gone.Txt", "x");
  WriteFile("RO.TXT", "ro");
  // On the host, deleting depends on the folder's permission and not on the file's, so the refusal
  // below is the DOS rule for read-only files.
  chmod(Host("RO.TXT").c_str(), 0444);
  EXPECT_FALSE(Int21(0x4100, "GONE.TXT").carry);
  EXPECT_FALSE(HostHas("Gone.Txt"));
  struct Case {
    const char* name;
    uint16_t error;
  } cases[] = {{"GONE.TXT", 2}, {"NODIR\\X.TXT", 3}, {"DIR", 5}, {"RO.TXT", 5}};
  // GONE.TXT comes up again here: it was deleted above, so now it is missing.
  for (const Case& c : cases) {
    Regs r = Int21(0x4100, c.name);
    EXPECT_TRUE(r.carry) << c.name;
    EXPECT_EQ(r.ax, c.error) << c.name;
  }
  EXPECT_TRUE(HostHas("DIR"));
  EXPECT_TRUE(HostHas("RO.TXT"));
}

// Names are reached from the drive's root: neither call acts through a link out of it.
TEST_F(ReplaceTest, RenameAndDeleteNeverActOutsideTheDrive) {
  std::string outside = MakeTempDir();
  WriteHostPath(outside + "/F.TXT", "outside");
  WriteHostPath(outside + "/ZADO.MDV", "outside records");
  // One link leads to a folder outside and the next to a file there, so the calls can meet a link
  // in the middle of a path and at its end.
  ASSERT_EQ(symlink(outside.c_str(), Host("OUT").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/ZADO.MDV").c_str(), Host("ZADO.MDV").c_str()), 0);
  WriteFile("NEW.TXT", "new");
  // Links out of the drive are not listed, so DOS does not see them; a new name that is such
  // a link on the host is refused as "access denied".
  struct Case {
    const char* what;
    // The calls run while the array is filled, in the order written, so all five are done before
    // the first check.
    Regs r;
    // A link in the folder part makes the path missing, 3; a file link to be deleted is simply not
    // found, 2.
    uint16_t error;
  } cases[] = {
      {"rename from a folder outside", Rename("OUT\\F.TXT", "G.TXT"), 3},
      {"rename into a folder outside", Rename("NEW.TXT", "OUT\\F.TXT"), 3},
      {"rename over a link outside", Rename("NEW.TXT", "ZADO.MDV"), 5},
      {"delete in a folder outside", Int21(0x4100, "OUT\\F.TXT"), 3},
      {"delete a link outside", Int21(0x4100, "ZADO.MDV"), 2},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.r.carry) << c.what;
    EXPECT_EQ(c.r.ax, c.error) << c.what;
  }
  EXPECT_EQ(ReadHostPath(outside + "/F.TXT"), "outside");
  EXPECT_EQ(ReadHostPath(outside + "/ZADO.MDV"), "outside records");
  // A refused rename must not lose the file it started from.
  EXPECT_EQ(ReadHostFile("NEW.TXT"), "new");
}

TEST_F(ReplaceTest, CommitTakesOpenHandlesAndTheStandardDevices) {
  int h = Create("F.TXT");
  ASSERT_GE(h, 0);
  // Handle 1 is standard output, which has no host file to commit but must accept the call.
  for (uint16_t handle : {uint16_t(h), uint16_t(1)}) {
    Regs r;
    r.ax = 0x6800;
    r.bx = handle;
    EXPECT_FALSE(Int21(r).carry) << handle;
  }
  Regs r;
  r.ax = 0x6800;
  // The last of the twenty handles; one file is open, so this one is free and gives error 6.
  r.bx = 19;  // not open
  r = Int21(r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 6);
}

}  // namespace
}  // namespace zovi::machine::dos::testing
