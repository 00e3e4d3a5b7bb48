/*
 * Checks what the program puts back, clears or keeps when it ends. Tests bring a program into a
 * used state, call program::Shutdown directly with an exit code and then read the machine:
 * directory, function keys, palette, graphics memory and the driver's control block among others.
 * RecordUserState has to run before the changes that are to be undone, because it takes the state
 * that Shutdown returns to. The exit code and runFlags decide what is restored or cleared. The
 * closing tests enter through ProgramMain instead, with arguments that end the run early.
 */
#include "program/shutdown.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/entry.h"
#include "app/fkey_labels.h"
#include "app/logo.h"
#include "app/startup.h"
#include "display/palette.h"
#include "machine/bios/keyboard.h"
#include "machine/console/console.h"
#include "machine/graphics/graphics.h"
#include "machine/memory_map.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/fkey.h"
#include "platform/font.h"
#include "playback/control_block.h"
#include "program/run_flags.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using testing::ProgramFixture;

constexpr platform::FarPtr kBiosFlagByte{0x0000, 0x0500};
constexpr const char kFarewell[] = "MDX has been buffering 0 times since mxdrv residented :-)";

// A program that recorded the user's state in START, then moved to OTHER and replaced the
// function keys, as a run does.
class ShutdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.MakeDir("START");
    f.MakeDir("OTHER");
    f.config.dos.startDirectory = (f.root() / "START").string();
  }
  // The order matters: the user's keys are copied and the state recorded while both are still
  // untouched, and only then are the labels written and the directory changed. Otherwise the tests
  // would compare against the program's own values.
  program::Program& Start() {
    program::Program& prog = f.program();
    platform::FkeyReadAll(prog.platform, userKeys.data());
    RecordUserState(prog);
    WriteFkeyLabels(prog, LabelSet::Shift);
    platform::DosChDir(prog.platform, "\\OTHER");
    return prog;
  }
  std::optional<int> Exit(int code) {
    return f.ExitStatusOf([&] { program::Shutdown(f.program(), code); });
  }
  std::string CurrentDir() {
    char path[64] = {};
    platform::DosGetCurDir(f.program().platform, 0, path);
    return path;
  }
  // Writing one byte in 97 is enough to notice a clear. Plane0Painted reads offset 97 * 5 = 485,
  // which has to stay a multiple of the step used here.
  void PaintPlane0() {
    for (uint16_t off = 0; off < 32000; off += 97) {
      f.machine().memory().Write8(machine::FarPtr{machine::kPlaneSeg[0], off}, 0xA5);
    }
  }
  bool Plane0Painted() {
    return f.machine().memory().Read8(machine::FarPtr{machine::kPlaneSeg[0], 97 * 5}) == 0xA5;
  }
  ProgramFixture f;
  std::array<uint8_t, platform::kFkeyAllBytes> userKeys{};
};

// The start folder lies inside drive B:, so it is recorded as drive 1 and \SUB, with a leading
// backslash that DosGetCurDir does not give. Once the folder is gone, going back to B: fails and
// the queued key picks A: in the drive box. The program then stays in AHERE, since \SUB belonged
// to the lost drive.
TEST(ShutdownStartDriveTest, AStartDriveThatNoLongerAnswersIsReplacedThroughTheDriveBox) {
  ProgramFixture f;
  f.MakeDir("floppy/SUB");
  f.MakeDir("AHERE");
  f.config.dos.drives.push_back({'B', (f.root() / "floppy").string()});
  f.config.dos.startDirectory = (f.root() / "floppy" / "SUB").string();
  program::Program& prog = f.program();
  RecordUserState(prog);
  ASSERT_EQ(prog.startupState.drive, 1);
  EXPECT_STREQ(prog.startupState.directory, "\\SUB");
  // The path that follows names no drive, so A: has to be made current first.
  platform::DosSetDrive(prog.platform, 0);
  platform::DosChDir(prog.platform, "\\AHERE");
  std::filesystem::remove_all(f.root() / "floppy");  // the disk is taken out
  f.machine().keyboard().PressKey(0x1D, 'a');
  EXPECT_EQ(f.ExitStatusOf([&] { program::Shutdown(prog, program::kExitNormal); }), 0);
  EXPECT_EQ(platform::DosGetDrive(prog.platform), 0);
  char path[64] = {};
  platform::DosGetCurDir(prog.platform, 0, path);
  EXPECT_STREQ(path, "AHERE") << "the start directory is not restored";
  EXPECT_EQ(prog.critErrorSeen, 0);
}

// A new fixture for each code keeps one exit from affecting the next. 255 is the largest status a
// DOS program can return.
TEST_F(ShutdownTest, ExitStatusIsTheCodeGiven) {
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 255}) {
    ProgramFixture g;
    program::Program& prog = g.program();
    RecordUserState(prog);
    EXPECT_EQ(g.ExitStatusOf([&] { program::Shutdown(prog, code); }), code);
  }
}

TEST_F(ShutdownTest, NormalEndGoesBackToTheStartDirectoryAndSaysGoodbye) {
  program::Program& prog = Start();
  EXPECT_EQ(Exit(program::kExitNormal), 0);
  EXPECT_EQ(CurrentDir(), "START");
  EXPECT_TRUE(f.StandardOutput().ends_with(kFarewell)) << f.StandardOutput();
  std::array<uint8_t, platform::kFkeyAllBytes> keys{};
  platform::FkeyReadAll(prog.platform, keys.data());
  EXPECT_EQ(keys, userKeys);
}

// This code keeps the directory the user moved to, unlike kExitNormal, though the farewell is the
// same.
TEST_F(ShutdownTest, QuitInPlaceSaysGoodbyeButStaysInTheDirectoryShown) {
  Start();
  EXPECT_EQ(Exit(program::kExitInPlace), 255);
  EXPECT_EQ(CurrentDir(), "OTHER");
  EXPECT_TRUE(f.StandardOutput().ends_with(kFarewell));
}

TEST_F(ShutdownTest, UsageExitNeitherClearsGraphicsNorSaysGoodbyeButBlackensTheBackground) {
  program::Program& prog = Start();
  // A colour other than black is set first, so that the zero read after the exit shows a real
  // change.
  display::SetPaletteEntry(prog, 0, 5, 5, 6);
  PaintPlane0();
  EXPECT_EQ(Exit(program::kExitUsage), 1);
  EXPECT_TRUE(Plane0Painted());
  EXPECT_EQ(f.StandardOutput().find("MDX has been"), std::string::npos);
  EXPECT_EQ(f.machine().graphics().PaletteRgb(0), 0u);
  EXPECT_EQ(CurrentDir(), "START");
}

TEST_F(ShutdownTest, OptionPKeepsThePaletteAndOptionGKeepsTheGraphics) {
  program::Program& prog = Start();
  display::SetPaletteEntry(prog, 0, 5, 5, 6);
  // The colour is read back from the machine, so the later comparison is in the machine's own form
  // and not in the 5, 5, 6 passed in.
  const uint32_t colour = f.machine().graphics().PaletteRgb(0);
  PaintPlane0();
  prog.runFlags |= program::RF_NO_PALETTE | program::RF_NO_GRAPHICS;
  EXPECT_EQ(Exit(program::kExitOption), 7);
  EXPECT_EQ(f.machine().graphics().PaletteRgb(0), colour);
  EXPECT_TRUE(Plane0Painted());
}

// Uses the same exit code as the test before but without the option flags, which shows that
// RF_NO_GRAPHICS is what kept the picture there.
TEST_F(ShutdownTest, OtherExitsClearGraphics) {
  Start();
  PaintPlane0();
  EXPECT_EQ(Exit(program::kExitOption), 7);
  EXPECT_FALSE(Plane0Painted());
}

// The user's pattern and break setting are put in before Start so that they are recorded as the
// state to return to. Break checking and the cursor are then switched off, as a run might leave
// them. The queued key has to be gone at the end, or the next program to read the keyboard would
// get it.
TEST_F(ShutdownTest, LogoCharactersBreakCheckingCursorAndKeysComeBack) {
  program::Program& prog = f.program();
  std::array<uint8_t, program::kFontPatternBytes> users{};
  users[0] = users[1] = 2;
  users[10] = 0x7E;
  platform::FontDefine(prog.platform, kLogoCodes[3], users.data());
  platform::DosSetBreak(prog.platform, 1);
  Start();
  platform::DosSetBreak(prog.platform, 0);
  platform::ConSetCursor(prog.platform, 0);
  f.machine().keyboard().PressKey(0x1C, 0x0D);
  EXPECT_EQ(Exit(program::kExitNormal), 0);
  std::array<uint8_t, program::kFontPatternBytes> now{};
  platform::FontRead(prog.platform, kLogoCodes[3], now.data());
  EXPECT_EQ(now, users);
  EXPECT_EQ(platform::DosGetBreak(prog.platform), 1);
  EXPECT_TRUE(f.machine().console().cursorShown());
  EXPECT_FALSE(f.machine().keyboard().HasWaitingKey());
}

TEST_F(ShutdownTest, FunctionKeyLineIsHiddenAgainOnlyIfItWasHidden) {
  for (bool hiddenAtStart : {true, false}) {
    ProgramFixture g;
    program::Program& prog = g.program();
    RecordUserState(prog);
    // The line is shown in both rounds, so the flag alone decides whether the exit hides it.
    platform::FkeyLineShow(prog.platform);
    if (hiddenAtStart) prog.runFlags |= program::RF_FKEY_LINE_HIDDEN;
    g.ExitStatusOf([&] { program::Shutdown(prog, program::kExitNormal); });
    EXPECT_EQ(platform::FkeyLineShown(prog.platform), !hiddenAtStart);
  }
}

// The byte starts as 0x21. With RF_BIOS_FLAG_SET the exit clears bit 0x20 and leaves 0x01; without
// the flag the bit belongs to someone else and the byte stays 0x21.
TEST_F(ShutdownTest, BiosFlagBitIsClearedOnlyWhenTheProgramSetIt) {
  for (bool setByUs : {true, false}) {
    ProgramFixture g;
    program::Program& prog = g.program();
    RecordUserState(prog);
    platform::PokeByte(prog.platform, kBiosFlagByte, 0x21);
    if (setByUs) prog.runFlags |= program::RF_BIOS_FLAG_SET;
    g.ExitStatusOf([&] { program::Shutdown(prog, program::kExitNormal); });
    EXPECT_EQ(platform::PeekByte(prog.platform, kBiosFlagByte), setByUs ? 0x01 : 0x21);
  }
}

TEST_F(ShutdownTest, ControlBlockFlagsReturnExceptDrawEnable) {
  struct Case {
    uint8_t atStart, now, atExit;
  };
  // The results fit atStart | (now & 0x40). In the first case 0x80 | (0x43 & 0x40) gives 0xC0: bit
  // 0x40 survives from the present value, while the low bits 0x03 are dropped. In the second, 0x40
  // was set at the start and comes back although it is now clear.
  for (Case c : {Case{0x80, 0x43, 0xC0}, Case{0x40, 0x03, 0x40}, Case{0x11, 0x00, 0x11}}) {
    ProgramFixture g;
    program::Program& prog = g.program();
    RecordUserState(prog);
    prog.driverControlBlock = platform::DriverGetControlBlock(prog.platform);
    prog.savedCbFlags = c.atStart;
    prog.runFlags |= program::RF_DRIVER_FOUND;
    playback::SetCbByte(prog, playback::kCbFlags, c.now);
    g.ExitStatusOf([&] { program::Shutdown(prog, program::kExitNormal); });
    EXPECT_EQ(playback::CbByte(prog, playback::kCbFlags), c.atExit);
  }
}

TEST_F(ShutdownTest, ControlBlockIsNotTouchedWithoutTheDriver) {
  program::Program& prog = Start();
  prog.driverControlBlock = platform::DriverGetControlBlock(prog.platform);
  playback::SetCbByte(prog, playback::kCbFlags, 0x04);
  // The pointer was needed to plant 0x04 and is emptied to stand for a driver that was not found.
  // The check below therefore asks the driver for the address again instead of going through prog.
  prog.driverControlBlock = platform::FarPtr{};
  EXPECT_EQ(Exit(program::kExitOption), 7);
  EXPECT_EQ(platform::PeekByte(prog.platform,
                               platform::DriverGetControlBlock(prog.platform) + playback::kCbFlags),
            0x04);
}

TEST(EntryTest, UsageEndsWithOneBeforeTheScreenIsTouched) {
  for (const char* arg : {"-h", "-x", "foo"}) {
    ProgramFixture f;
    f.machine().memory().Write8(machine::FarPtr{machine::kPlaneSeg[2], 100}, 0x3C);
    // Local strings give the program writable arguments that live until the run is over.
    std::string name = "zovi", option = arg;
    char* argv[] = {name.data(), option.data(), nullptr};
    platform::Platform platform{&f.machine()};
    EXPECT_EQ(f.ExitStatusOf([&] { ProgramMain(platform, 2, argv); }), 1) << arg;
    EXPECT_EQ(f.StandardOutput().rfind("zovi version 1.10", 0), 0u);
    EXPECT_FALSE(f.machine().graphics().Shown());
    EXPECT_EQ(f.machine().memory().Read8(machine::FarPtr{machine::kPlaneSeg[2], 100}), 0x3C);
  }
}

TEST(EntryTest, IllegalDriveEndsWithSeven) {
  ProgramFixture f;
  std::string name = "zovi", option = "-dQ:";
  char* argv[] = {name.data(), option.data(), nullptr};
  platform::Platform platform{&f.machine()};
  EXPECT_EQ(f.ExitStatusOf([&] { ProgramMain(platform, 2, argv); }), 7);
  // The whole output is compared, so neither the usage text nor the farewell may appear with the
  // message.
  EXPECT_EQ(f.StandardOutput(), "illegal drive.\n");
}

}  // namespace
}  // namespace zovi::app
