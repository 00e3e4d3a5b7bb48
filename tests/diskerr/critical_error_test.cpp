#include "diskerr/critical_error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "diskerr/drive_probe.h"
#include "machine/bios/keyboard.h"
#include "machine/dos/dos.h"
#include "machine/serviced.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "support/program_fixture.h"

namespace zovi::diskerr {
namespace {

using testing::ProgramFixture;

constexpr uint8_t kRedReverse = 0x45;  // visible, red, reverse

// Drive B: is mapped to a folder that does not exist, like a floppy drive with no disk.
class CriticalErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.config.dos.drives.push_back({'B', (f.root() / "no-disk").string()});
    InstallCriticalErrorHandler(f.program());
  }
  platform::Platform& p() { return f.program().platform; }
  ProgramFixture f;
};

TEST_F(CriticalErrorTest, MissingDriveRootIsReportedAsDriveNotReady) {
  platform::DosSetDrive(p(), 1);
  platform::DosFindRecord found;
  EXPECT_EQ(platform::DosFindFirst(p(), "*.*", 0xFF, found), -1);
  EXPECT_EQ(f.program().critErrorSeen, 0xFF);
  const std::string message = "Error: drive not ready on drive B";
  EXPECT_EQ(f.TextAt(24, 14, int(message.size())), message);
  EXPECT_EQ(f.AttrAt(24, 14), kRedReverse);
  EXPECT_EQ(f.AttrAt(24 + int(message.size()) - 1, 14), kRedReverse);
}

TEST_F(CriticalErrorTest, MessageLeavesTheNormalAttributeAndTheFlagStaysUntilCleared) {
  platform::ConNormalAttr(p());
  platform::ConGotoXY(p(), 1, 1);
  platform::ConPuts(p(), "n");
  const uint8_t normal = f.AttrAt(1, 1);
  platform::ConSetAttr(p(), 0x0006);  // yellow, to see that it is not put back
  platform::DosSetDrive(p(), 1);
  platform::DosFindRecord found;
  platform::DosFindFirst(p(), "*.*", 0xFF, found);
  platform::DosFindFirst(p(), "*.MDX", 0x10, found);  // a second error on the same flag
  EXPECT_EQ(f.program().critErrorSeen, 0xFF);
  platform::ConPuts(p(), "x");  // right after the message
  EXPECT_EQ(f.TextAt(24 + 33, 14, 1), "x");
  EXPECT_EQ(f.AttrAt(24 + 33, 14), normal);
}

TEST_F(CriticalErrorTest, ProbeTellsAReadyDriveFromAnEmptyOneAndClearsTheFlag) {
  EXPECT_EQ(ProbeDrive(f.program(), 1), -1);
  EXPECT_EQ(f.program().critErrorSeen, 0);
  EXPECT_EQ(ProbeDrive(f.program(), 0), 0);
  EXPECT_EQ(platform::DosGetDrive(p()), 0);
  EXPECT_EQ(f.program().critErrorSeen, 0);
}

TEST_F(CriticalErrorTest, WindowWithoutTheCellGetsTheMessageAtTheCursor) {
  platform::ConWindow(p(), 30, 2, 79, 5);  // the cursor goes to the window's top-left
  platform::DosCritErrorReturn r = CriticalErrorHandler(f.program(), 0x0004, 0x0002, 0, 0);
  EXPECT_FALSE(r.failCall);
  EXPECT_EQ(r.action, 0);
  const std::string message = "Error: data error (CRC) on drive C";
  EXPECT_EQ(f.TextAt(30, 2, int(message.size())), message);
  EXPECT_EQ(f.TextAt(24, 14, 6), "      ");
}

TEST_F(CriticalErrorTest, OtherDeviceErrorsFailTheCallWithCodeTwo) {
  platform::ConGotoXY(p(), 5, 3);
  platform::DosCritErrorReturn r = CriticalErrorHandler(f.program(), 0x0002, 0x8000, 0, 0);
  EXPECT_TRUE(r.failCall);
  EXPECT_EQ(r.errorCode, 2);
  EXPECT_EQ(f.TextAt(5, 3, 12), "Device error");
  EXPECT_EQ(f.program().critErrorSeen, 0);
}

TEST(DiskErrorTextTest, CodesAboveFifteenHaveNoTextOfTheirOwn) {
  EXPECT_STREQ(DiskErrorText(0), "write protect");
  EXPECT_STREQ(DiskErrorText(2), "drive not ready");
  EXPECT_STREQ(DiskErrorText(4), "data error (CRC)");
  EXPECT_STREQ(DiskErrorText(10), "write fault");
  EXPECT_STREQ(DiskErrorText(15), "invalid disk change");
  EXPECT_STREQ(DiskErrorText(16), "unknown error");
  EXPECT_STREQ(DiskErrorText(0xFF), "unknown error");
}

TEST_F(CriticalErrorTest, UnknownCodeShowsUnknownError) {
  CriticalErrorHandler(f.program(), 0x1234, 0x0000, 0, 0);
  const std::string message = "Error: unknown error on drive A";
  EXPECT_EQ(f.TextAt(24, 14, int(message.size())), message);
}

// Watches the screen for the drive box through a whole run; closes it with ESC when it shows.
class DriveBoxWatch : public machine::Serviced {
 public:
  explicit DriveBoxWatch(ProgramFixture& f) : f_(f) { f_.machine().Attach(this); }
  ~DriveBoxWatch() override { f_.machine().Detach(this); }
  void TakeInput() override {
    if (f_.TextAt(36, 12, 6) != "Drive?" || shown) return;
    shown = true;
    f_.machine().keyboard().PressKey(0x00, 0x1B);
  }
  bool shown = false;

 private:
  ProgramFixture& f_;
};

// A save in the device screen meets a write-protected disk; the error is reported there.
// Quitting afterwards quits: the return to the start drive does not take that error for
// one of its own drive and open the drive box.
TEST(StaleDiskErrorTest, AQuitAfterAReportedWriteErrorQuits) {
  ProgramFixture f;
  f.MakeDir("SONGS");
  f.config.dos.startDirectory = (f.root() / "SONGS").string();
  chmod((f.root() / "SONGS").c_str(), 0555);
  DriveBoxWatch watch(f);
  machine::Keyboard& keys = f.machine().keyboard();
  keys.PressKey(0x84, 0x00);  // f13: the device select screen
  keys.PressKey(0x1D, 'a');   // A: a new device table
  keys.PressKey(0x00, 0x1B);  // ESC: leave the screen
  keys.PressKey(0x00, 0x1B);  // ESC: quit
  platform::Platform platform{&f.machine()};
  std::vector<char*> argv = {const_cast<char*>("zovi"), nullptr};
  const auto status = f.ExitStatusOf([&] { app::ProgramMain(platform, 1, argv.data()); });
  chmod((f.root() / "SONGS").c_str(), 0755);

  EXPECT_EQ(status, 0);
  EXPECT_GE(f.machine().dos().criticalErrors(), 1) << "the save met the write protect";
  EXPECT_FALSE(watch.shown) << "the quit opened the drive box";
  EXPECT_FALSE(std::filesystem::exists(f.root() / "SONGS" / "ZADO.MDV"));
}

}  // namespace
}  // namespace zovi::diskerr
