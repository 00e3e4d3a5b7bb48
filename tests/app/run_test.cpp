/*
 * Runs the program from ProgramMain to its exit on an emulated machine and checks what is left
 * behind. A test sets up the machine, queues the keys the run will need, calls Run and then reads
 * graphics memory, function keys, driver hooks and printed text. The keys must be queued first,
 * because Run returns only once the program has ended.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/entry.h"
#include "machine/bios/keyboard.h"
#include "machine/console/console.h"
#include "machine/graphics/graphics.h"
#include "machine/memory_map.h"
#include "platform/dos.h"
#include "platform/driver.h"
#include "platform/fkey.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using testing::ProgramFixture;

constexpr const char kFarewell[] = "MDX has been buffering 0 times since mxdrv residented :-)";

// Whole runs of the program: start-up, the main loop until ESC, shutdown.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.MakeDir("SONGS");
    f.config.dos.startDirectory = (f.root() / "SONGS").string();
  }
  std::optional<int> Run(std::vector<std::string> args) {
    // The name goes in before the pointers are taken, since inserting moves the strings. The
    // closing null is not counted: for "-e" the count is 2 and argv holds three pointers.
    args.insert(args.begin(), "zovi");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    platform::Platform platform{&f.machine()};
    return f.ExitStatusOf([&] { ProgramMain(platform, int(args.size()), argv.data()); });
  }
  void PressEsc() { f.machine().keyboard().PressKey(0x00, 0x1B); }
  uint8_t Plane(int k, uint16_t off) {
    return f.machine().memory().Read8(machine::FarPtr{machine::kPlaneSeg[k], off});
  }
  // The pattern depends on the plane as well as the offset, so planes put back in the wrong order
  // would show. Plane 1 at offset 500 gets 500 * 4 >> 3 = 250. PlanesStillPainted repeats the
  // formula and must change with it.
  void PaintPlanes() {
    for (int k = 0; k < 4; ++k) {
      for (uint16_t off = 0; off < 32000; ++off) {
        f.machine().memory().Write8(machine::FarPtr{machine::kPlaneSeg[k], off},
                                    uint8_t(off * (k + 3) >> 3));
      }
    }
  }
  bool PlanesStillPainted() {
    for (int k = 0; k < 4; ++k) {
      for (uint16_t off = 0; off < 32000; ++off) {
        if (Plane(k, off) != uint8_t(off * (k + 3) >> 3)) return false;
      }
    }
    return true;
  }
  ProgramFixture f;
};

TEST_F(RunTest, EscEndsWithZeroAndPutsTheUsersStateBack) {
  platform::Platform& p = f.program().platform;
  std::array<uint8_t, platform::kFkeyAllBytes> keysBefore{};
  platform::FkeyReadAll(p, keysBefore.data());
  // Hiding the line first makes the user's state differ from a shown line, so the check after the
  // run can tell whether it was put back.
  platform::FkeyLineHide(p);
  platform::FarPtr hook1, hook2;
  platform::DriverGetHooks(p, &hook1, &hook2);
  PressEsc();
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(f.StandardOutput().ends_with(kFarewell)) << f.StandardOutput();
  std::array<uint8_t, platform::kFkeyAllBytes> keysAfter{};
  platform::FkeyReadAll(p, keysAfter.data());
  EXPECT_EQ(keysAfter, keysBefore);
  EXPECT_FALSE(platform::FkeyLineShown(p));
  EXPECT_TRUE(f.machine().console().cursorShown());
  platform::FarPtr after1, after2;
  platform::DriverGetHooks(p, &after1, &after2);
  EXPECT_EQ(after1, hook1) << "the display hooks are out of the chain";
  EXPECT_EQ(after2, hook2);
  char path[64] = {};
  platform::DosGetCurDir(p, 0, path);
  EXPECT_STREQ(path, "SONGS");
}

class KeptPictureTest : public RunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeptPictureTest, GivesTheStartPictureBackDotForDotInAllFourPlanes) {
  PaintPlanes();
  PressEsc();
  EXPECT_EQ(Run({GetParam()}), 0);
  EXPECT_TRUE(PlanesStillPainted());
  EXPECT_TRUE(f.StandardOutput().ends_with(kFarewell)) << f.StandardOutput();
}

INSTANTIATE_TEST_SUITE_P(EmsAndMainMemory, KeptPictureTest, ::testing::Values("-e", "-m"));

TEST_F(RunTest, WithoutAKeptCopyTheExitClearsTheGraphics) {
  PaintPlanes();
  PressEsc();
  EXPECT_EQ(Run({}), 0);
  // The pattern had 37 here and 191 at the end of plane 3, so a zero can only come from clearing.
  EXPECT_EQ(Plane(0, 100), 0);
  EXPECT_EQ(Plane(3, 31999), 0);
}

TEST_F(RunTest, EmsMissingIsReportedAndTheRunGoesOnWithoutACopy) {
  f.config.ems.mode = machine::EmsSettings::Mode::Absent;
  PaintPlanes();
  // Keys are taken in order, so the one that answers the message has to be queued ahead of ESC.
  f.machine().keyboard().PressKey(0x34, ' ');  // for "hit any key."
  PressEsc();
  EXPECT_EQ(Run({"-e"}), 0);
  EXPECT_EQ(Plane(1, 500), 0) << "nothing to put back: the exit clears the screen";
  EXPECT_EQ(f.StandardOutput().rfind("\nEMM error.\nhit any key.\n", 0), 0u);
  EXPECT_TRUE(f.StandardOutput().ends_with(kFarewell));
}

TEST_F(RunTest, MissingDriverIsRefusedWithTwo) {
  f.config.driver.present = false;
  // No ESC is queued: the run has to end by itself before the main loop.
  EXPECT_EQ(Run({}), 2);
  EXPECT_NE(f.StandardOutput().find("This needs mxdrv98 above version 2.06\n"), std::string::npos);
}

}  // namespace
}  // namespace zovi::app
