/*
 * Checks the start-up of the program: which surroundings end it with an exit status, and what
 * SetUpEnvironment leaves in the flags, on the screen and in the machine once it is through. A
 * case describes its surroundings in the fixture's config, or in DOR, before it first touches the
 * program or machine, then runs the set-up and reads the results back. Cases in a loop take a
 * fresh fixture each time, so that flags, output and an earlier exit do not carry over.
 */
#include "app/environment_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "machine/console/console.h"
#include "machine/mouse/mouse.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/fkey.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "playback/control_block.h"
#include "program/run_flags.h"
#include "program/shutdown.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

constexpr platform::FarPtr kBiosFlagByte{0x0000, 0x0500};

// DOR as the host environment gives it to the machine's DOS at boot (unset when nullopt).
class ScopedDor {
 public:
  // DOR belongs to the whole test process, so the old value is put back afterwards. An object of
  // this class has to be made before the fixture whose machine is to see the value.
  explicit ScopedDor(const std::optional<std::string>& value) {
    // Copied at once, because the setenv or unsetenv below may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv("DOR")) saved_ = old;
    if (value) {
      setenv("DOR", value->c_str(), 1);
    } else {
      unsetenv("DOR");
    }
  }
  ~ScopedDor() {
    if (saved_) {
      setenv("DOR", saved_->c_str(), 1);
    } else {
      unsetenv("DOR");
    }
  }

 private:
  // Empty when DOR was not set at all, which is restored by unsetting it and not by an empty
  // value.
  std::optional<std::string> saved_;
};

class EnvironmentChecksTest : public ::testing::Test {
 protected:
  program::Program& p() { return f.program(); }
  // No value means the set-up returned normally; a number is the status it ended the program with.
  std::optional<int> SetUpStatus() {
    return f.ExitStatusOf([&] { SetUpEnvironment(p()); });
  }
  // Whether any dot of the 8x8 glyphs at bytes first..first+2 of lines 388..395 is set.
  bool Label(uint16_t plane, int first) {
    // A line takes 80 bytes, so first = 77 covers the last three bytes at the right edge. One
    // colour plane is read, so a label drawn in another colour does not count.
    for (int line = 388; line < 396; ++line)
      for (int b = first; b < first + 3; ++b)
        if (f.machine().memory().Read8(machine::FarPtr{plane, uint16_t(line * 80 + b)}) != 0)
          return true;
    return false;
  }

  testing::ProgramFixture f;
};

TEST_F(EnvironmentChecksTest, DriverVersionBelow206OrNoDriverEndsWithStatus2) {
  struct Case {
    bool present;
    uint8_t major, minor;
    bool accepted;
  };
  // The major number decides first, so 1.99 is refused in spite of its high minor number, and the
  // minor is compared as a number, so 2.10 passes. The first row has a good version but no driver
  // present.
  const Case cases[] = {{false, 2, 6, false}, {true, 2, 5, false}, {true, 1, 99, false},
                        {true, 2, 6, true},   {true, 2, 10, true}, {true, 3, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.present << " " << int(c.major) << "." << int(c.minor));
    testing::ProgramFixture g;
    g.config.driver.present = c.present;
    g.config.driver.versionMajor = c.major;
    g.config.driver.versionMinor = c.minor;
    std::optional<int> status = g.ExitStatusOf([&] { CheckDriver(g.program()); });
    if (c.accepted) {
      EXPECT_EQ(status, std::nullopt);
      EXPECT_TRUE(g.program().runFlags & program::RF_DRIVER_FOUND);
    } else {
      EXPECT_EQ(status, program::kExitDriver);
      EXPECT_NE(g.StandardOutput().find("This needs mxdrv98 above version 2.06\n"),
                std::string::npos);
      EXPECT_FALSE(g.program().runFlags & program::RF_DRIVER_FOUND);
    }
  }
}

TEST_F(EnvironmentChecksTest, DriverCheckKeepsTheFlagByteAndTurnsTheDisplayOn) {
  CheckDriver(p());
  uint8_t saved = p().savedCbFlags;
  uint8_t now = playback::CbByte(p(), playback::kCbFlags);
  // An exact comparison: the two display bits are added and all other bits must be as they were
  // saved.
  EXPECT_EQ(now, saved | playback::CB_DISPLAY_ON | playback::CB_REDRAW);
  EXPECT_FALSE(p().envFlags & program::EF_MXR_RESIDENT);
}

TEST_F(EnvironmentChecksTest, KeyboardDisplayToolsAreRefusedWithStatus4) {
  struct Case {
    bool mxkb, mxkom;
    const char* message;
    const char* absent;
  };
  // With both tools present the MXKB message wins and the other is not printed, which the absent
  // text checks.
  const Case cases[] = {
      {true, false, "MXKB or MXBM is already exist\n", "MXKOM"},
      {false, true, "MXKOM is already exist\n", "MXKB"},
      {true, true, "MXKB or MXBM is already exist\n", "MXKOM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    testing::ProgramFixture g;
    g.config.driver.mxkb = c.mxkb;
    g.config.driver.mxkom = c.mxkom;
    EXPECT_EQ(g.ExitStatusOf([&] { SetUpEnvironment(g.program()); }), program::kExitResident);
    EXPECT_NE(g.StandardOutput().find(c.message), std::string::npos);
    EXPECT_EQ(g.StandardOutput().find(c.absent), std::string::npos);
  }
}

// Unlike the keyboard display tools, this one does not end the program; it costs the mouse, and
// the "END" label goes with it.
TEST_F(EnvironmentChecksTest, MxrResidentTakesTheMouseAwayAndIsLabelled) {
  f.config.mxr.present = true;
  EXPECT_EQ(SetUpStatus(), std::nullopt);
  EXPECT_TRUE(p().envFlags & program::EF_MXR_RESIDENT);
  EXPECT_FALSE(p().runFlags & program::RF_MOUSE);
  EXPECT_TRUE(Label(platform::kGvramGreen, 0));  // "MXR"
  EXPECT_FALSE(Label(platform::kGvramRed, 77));  // no "END"
}

TEST_F(EnvironmentChecksTest, MouseIsSetUpWithoutMxr) {
  EXPECT_EQ(SetUpStatus(), std::nullopt);
  EXPECT_TRUE(p().runFlags & program::RF_MOUSE);
  EXPECT_FALSE(p().envFlags & program::EF_MXR_RESIDENT);
  machine::Mouse& mouse = f.machine().mouse();
  EXPECT_EQ(mouse.X(), 320);
  EXPECT_EQ(mouse.Y(), 300);
  // Asking for the corners shows the pointer's range: 0,0 is held at 8,48 and x = 639 at 631.
  mouse.SetPosition(0, 0);
  EXPECT_EQ(mouse.X(), 8);
  EXPECT_EQ(mouse.Y(), 48);
  mouse.SetPosition(639, 399);
  EXPECT_EQ(mouse.X(), 631);
  EXPECT_TRUE(Label(platform::kGvramRed, 77));  // "END"
  EXPECT_FALSE(Label(platform::kGvramGreen, 0));
}

TEST_F(EnvironmentChecksTest, NoMouseDriverMeansNoMouse) {
  f.config.mouse.present = false;
  EXPECT_EQ(SetUpStatus(), std::nullopt);
  EXPECT_FALSE(p().runFlags & program::RF_MOUSE);
}

TEST_F(EnvironmentChecksTest, DorGivesThePdxDirectoryWithABackslash) {
  struct Case {
    std::optional<std::string> dor;
    std::string directory;
    bool refused;
  };
  // The longest accepted value is 62 characters; with the added backslash that makes 63, and 64
  // bytes with the closing NUL. One character more prints the message and leaves the directory
  // empty.
  const std::string longest(62, 'D'), tooLong(63, 'D');
  // The backslash is added without looking at the end of the value, so one that already has it
  // ends in two. An unset DOR gives an empty directory and no message.
  const Case cases[] = {
      {"A:\\PDX", "A:\\PDX\\", false},
      {"A:\\PDX\\", "A:\\PDX\\\\", false},
      {std::nullopt, "", false},
      {longest, longest + "\\", false},
      {tooLong, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dor.value_or("(unset)"));
    ScopedDor dor(c.dor);
    testing::ProgramFixture g;
    ReadPdxDirectory(g.program());
    EXPECT_EQ(std::string(g.program().pdxDirectory), c.directory);
    EXPECT_EQ(g.StandardOutput().find("DOR is longer than 62 characters") != std::string::npos,
              c.refused);
  }
}

// RF_BIOS_FLAG_SET tells that the set-up itself changed the bit, not that the bit is set: the bit
// is on afterwards in both passes, the flag only in the one that began with it clear.
TEST_F(EnvironmentChecksTest, BiosFlagBitIsSetAndNotedOnlyWhenItWasClear) {
  for (bool wasSet : {false, true}) {
    testing::ProgramFixture g;
    uint8_t before = platform::PeekByte(g.program().platform, kBiosFlagByte);
    platform::PokeByte(g.program().platform, kBiosFlagByte,
                       wasSet ? before | 0x20 : before & ~0x20);
    SetUpEnvironment(g.program());
    EXPECT_TRUE(platform::PeekByte(g.program().platform, kBiosFlagByte) & 0x20);
    EXPECT_EQ(bool(g.program().runFlags & program::RF_BIOS_FLAG_SET), !wasSet);
  }
}

TEST_F(EnvironmentChecksTest, HiddenFunctionKeyLineIsNotedAndShown) {
  platform::FkeyLineHide(p().platform);
  SetUpEnvironment(p());
  // Keeps the state from before the set-up, since the line itself is visible again by now.
  EXPECT_TRUE(p().runFlags & program::RF_FKEY_LINE_HIDDEN);
  EXPECT_TRUE(platform::FkeyLineShown(p().platform));
}

TEST_F(EnvironmentChecksTest, SetUpLeavesBreakOffCursorHiddenAndThePanelDrawn) {
  SetUpEnvironment(p());
  EXPECT_EQ(platform::DosGetBreak(p().platform), 0);
  EXPECT_FALSE(f.machine().console().cursorShown());
  EXPECT_EQ(f.TextAt(60, 5, 8), "-STATUS-");
}

TEST_F(EnvironmentChecksTest, SmallFontLetterAIsTheHalfWidthAFoldedToEightRows) {
  SetUpEnvironment(p());
  uint8_t src[18] = {};
  platform::FontRead(p().platform, 0x8560, src);
  const uint8_t* glyph = p().smallFont.letters[0];
  EXPECT_EQ(glyph[0], 0);
  int lit = 0;
  for (int k = 1; k < 8; ++k) {
    // The first two bytes of src are skipped, and each glyph row is the OR of two font rows: row 1
    // joins src[2] and src[3], row 7 joins src[14] and src[15]. Row 0 stays blank.
    EXPECT_EQ(glyph[k], src[2 + 2 * k - 2] | src[2 + 2 * k - 1]);
    lit += glyph[k] != 0;
  }
  // Guards against an empty font, with which the comparisons above would hold for zeros alone.
  EXPECT_GT(lit, 3);
}

// The random pick's seed is the machine's time of day in seconds: fixed by the machine time
// on a virtual clock (a scripted run draws the same songs every time), the host's on a wall
// clock.
TEST_F(EnvironmentChecksTest, TheRandomSeedIsTheMachinesTimeOfDay) {
  for (uint64_t ms : {0ull, 62500ull}) {  // at boot, and 1 min 2.5 s later
    testing::ProgramFixture g;
    g.machine().clock().AdvanceMs(ms);
    SetUpEnvironment(g.program());
    // Whole seconds, rounded down: 62500 ms gives 62. The clock has to be advanced before the
    // set-up, which is when the seed is taken.
    EXPECT_EQ(g.program().randomGenerator.state, ms / 1000) << ms;
  }
  testing::ProgramFixture wall;
  wall.config.clock = machine::Clock::Mode::Wall;
  // Read before the set-up runs, so it is the lower bound; the two seconds allowed below cover the
  // time the set-up takes and a change of second in between.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  uint32_t seconds = uint32_t(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  SetUpEnvironment(wall.program());
  uint32_t seed = wall.program().randomGenerator.state;
  EXPECT_TRUE(seed >= seconds && seed <= seconds + 2) << seed << " " << seconds;
}

}  // namespace
}  // namespace zovi::app
