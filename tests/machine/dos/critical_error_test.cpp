// Host errors raised as critical errors through the int 24h handler the program installed.
#include "machine/dos/critical_error.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "dos_fixture.h"
#include "machine/dos/dos.h"
#include "machine/process_exit.h"

namespace zovi::machine::dos::testing {
namespace {

// Sets up drives that fail and reads what the int 24h handler was given. Each entry in crit holds
// the registers of one handler call: in AH bit 7 is clear for a disk error and bit 0 is set for a
// write, AL is the drive counted from 0 for A:, and the low byte of DI is the error code.
class CriticalErrorTest : public DosTest {
 protected:
  // Drive B: mapped to a host folder that is not there.
  void MapMissingDriveB() { config.dos.drives.push_back({'B', MakeTempDir() + "/missing"}); }
  // AH=0Eh takes the drive in DL, counted from 0, so 1 is B:.
  void SelectDrive(uint8_t d) {
    Regs r;
    r.ax = 0x0E00;
    r.set_dl(d);
    Int21(r);
  }
};

TEST_F(CriticalErrorTest, MissingDriveRootIsDriveNotReadyForTheSearch) {
  MapMissingDriveB();
  InstallCritHandler(kActionIgnore);
  // The search pattern below names no drive, so B: has to be current for the search to go there.
  SelectDrive(1);
  ASSERT_EQ(Int21(0x1900).al(), 1);
  Regs r = Int21(0x4E00, "*.*", 0xFF);
  EXPECT_TRUE(r.carry);
  ASSERT_EQ(crit.size(), 1u);
  EXPECT_EQ(crit[0].ax >> 8 & 0x80, 0);  // a disk error
  EXPECT_EQ(crit[0].ax >> 8 & 0x01, 0);  // while reading
  EXPECT_EQ(crit[0].ax & 0xFF, 1);       // drive B:
  EXPECT_EQ(crit[0].di & 0xFF, 2);       // drive not ready
}

TEST_F(CriticalErrorTest, EveryPathOnANotReadyDriveRaisesIt) {
  MapMissingDriveB();
  InstallCritHandler(kActionIgnore);
  // Change directory, open, create and execute each raise one error, which makes the four entries
  // counted below.
  EXPECT_TRUE(Int21(0x3B00, "B:\\").carry);
  EXPECT_TRUE(Int21(0x3D00, "B:\\SONG.MDX").carry);
  EXPECT_TRUE(Int21(0x3C00, "B:\\NEW.TXT").carry);
  EXPECT_TRUE(Int21(0x4B00, "B:\\MXPV.COM").carry);
  ASSERT_EQ(crit.size(), 4u);
  for (const auto& c : crit) EXPECT_EQ(c.di & 0xFF, 2);
}

TEST_F(CriticalErrorTest, UnreadableDriveRootIsDriveNotReady) {
  std::string b = MakeTempDir();
  // The folder exists but cannot be listed, and must give the same code as a folder that is
  // missing.
  chmod(b.c_str(), 0);
  config.dos.drives.push_back({'B', b});
  InstallCritHandler(kActionIgnore);
  EXPECT_TRUE(Int21(0x4E00, "B:*.*", 0x10).carry);
  ASSERT_EQ(crit.size(), 1u);
  EXPECT_EQ(crit[0].di & 0xFF, 2);
}

TEST_F(CriticalErrorTest, WritingIntoAReadOnlyDirectoryIsWriteProtect) {
  MakeDir("RO");
  WriteFile("RO/OLD.TXT", "old");
  // Mode 0555 still allows listing and reading, so the read at the end succeeds while creating a
  // file fails.
  chmod(Host("RO").c_str(), 0555);
  InstallCritHandler(kActionIgnore);
  Regs r = Int21(0x3C00, "RO\\ZADO.MDV");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5);
  // Access mode 2 asks for reading and writing. The host checks the file's own rights for this,
  // not those of its folder, yet the call is expected to fail because the folder is read-only.
  r = Int21(0x3D02, "RO\\OLD.TXT");
  EXPECT_TRUE(r.carry);
  ASSERT_EQ(crit.size(), 2u);
  for (const auto& c : crit) {
    EXPECT_EQ(c.ax >> 8 & 0x81, 0x01);  // a disk error while writing
    EXPECT_EQ(c.ax & 0xFF, 0);          // drive A:
    EXPECT_EQ(c.di & 0xFF, 0);          // write protect
  }
  // Reading there is no error at all.
  EXPECT_GE(Open("RO\\OLD.TXT"), 0);
  EXPECT_EQ(crit.size(), 2u);
  EXPECT_EQ(ReadHostFile("RO/OLD.TXT"), "old");
}

TEST_F(CriticalErrorTest, RetriesAreBoundedAndARetryThatSucceedsCompletesTheCall) {
  MapMissingDriveB();
  InstallCritHandler(kActionRetry);
  EXPECT_TRUE(Int21(0x4E00, "B:*.*", 0x10).carry);
  // The first attempt calls the handler once and each retry calls it again. Without the bound, a
  // handler that keeps answering retry would never let the call return.
  EXPECT_EQ(crit.size(), size_t(1 + kMaxCriticalRetries));

  // The user puts the disk in: the retry finds the drive ready.
  std::string missing = config.dos.drives.back().second;
  machine().InstallInterrupt(
      0x24,
      [&](Regs& r) {
        // The folder that B: is mapped to appears before the handler answers, so the next attempt
        // finds it and the call succeeds.
        mkdir(missing.c_str(), 0755);
        r.set_al(kActionRetry);
      },
      "disk inserted");
  EXPECT_FALSE(Int21(0x3B00, "B:\\").carry);
}

TEST_F(CriticalErrorTest, HandlerThatFailsTheCallReturnsItsCodeWithTheEntryRegisters) {
  MapMissingDriveB();
  InstallCritHandler(0, true, 0x0053);
  Regs r;
  r.ax = 0x4E00;
  r.cx = 0x0010;
  r.ds = kDataSeg;
  r.dx = 0;
  r.si = 0x1234;
  // Six bytes are the five characters and the closing zero that ends a DOS path.
  machine().memory().WriteBlock(FarPtr{kDataSeg, 0}, "B:*.*", 6);
  r = Int21(r);
  EXPECT_TRUE(r.carry);
  // The handler's code 53h comes back in AX, while CX and SI still hold what the caller put there.
  EXPECT_EQ(r.ax, 0x53);
  EXPECT_EQ(r.cx, 0x10);
  EXPECT_EQ(r.si, 0x1234);
}

TEST_F(CriticalErrorTest, AbortEndsTheProcessAndDosOwnHandlerFails) {
  MapMissingDriveB();
  // Before the program installs a handler, DOS's own fails the call: no prompt, no hang.
  EXPECT_TRUE(Int21(0x3B00, "B:\\").carry);
  InstallCritHandler(kActionAbort);
  // Abort does not return to the caller with carry set; it leaves through an exception that
  // unwinds out of the interrupt call.
  EXPECT_THROW(Int21(0x3B00, "B:\\"), ProcessExit);
}

TEST_F(CriticalErrorTest, FullDiskIsWriteFaultAndTheWriteReportsWhatReachedIt) {
  int h = Create("BIG.BIN");
  ASSERT_GE(h, 0);
  InstallCritHandler(kActionIgnore);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going over the file size limit raises SIGXFSZ, which by default kills the process. With the
  // signal ignored, the write fails with an error instead.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Lowering just the soft limit lets the old value be put back afterwards.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  machine().memory().Fill(FarPtr{kDataSeg, 0x2000}, 'x', 300);
  Regs r;
  r.ax = 0x4000;
  r.bx = uint16_t(h);
  r.cx = 300;
  r.ds = kDataSeg;
  r.dx = 0x2000;
  r = Int21(r);
  // The limit and the signal are restored before the checks, because a failing ASSERT leaves the
  // test at once and would pass the small limit on to later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(r.carry);
  // Of the 300 bytes 100 fit under the limit, and the call reports that count without carry
  // although the handler was called.
  EXPECT_EQ(r.ax, 100);
  ASSERT_EQ(crit.size(), 1u);
  EXPECT_EQ(crit[0].ax >> 8 & 0x81, 0x01);
  EXPECT_EQ(crit[0].di & 0xFF, 10);  // write fault
  EXPECT_EQ(machine().dos().criticalErrors(), 1);
}

}  // namespace
}  // namespace zovi::machine::dos::testing
