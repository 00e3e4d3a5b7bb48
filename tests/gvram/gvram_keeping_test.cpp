/*
 * Drives the keeping of the graphics planes on an emulated machine: the planes are painted, saved
 * to EMS or main memory, wiped and restored, then compared byte for byte. On the EMS path EmsSetUp
 * comes first, then save, restore and EmsRelease; the main memory path has no set-up call, and its
 * restore also gives the blocks back. Other tests make a step fail and check the exit status, the
 * exact output and what is still allocated. Failure settings go into the fixture's config before
 * Boot is called.
 */
#include "gvram/gvram_keeping.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/startup.h"
#include "machine/bios/keyboard.h"
#include "machine/ems/ems.h"
#include "machine/memory_map.h"
#include "platform/ems.h"
#include "program/run_flags.h"
#include "support/program_fixture.h"

namespace zovi::gvram {
namespace {

using machine::EmsSettings;
using testing::ProgramFixture;

using Planes = std::array<std::vector<uint8_t>, kGvramPlanes>;

// A different pseudo-random picture in every plane.
void PaintPlanes(machine::Machine& m) {
  // x runs on from one plane to the next instead of restarting, so planes restored in the wrong
  // order would not compare equal. The 32-bit product wraps, which is well defined for unsigned
  // values, and bits 16 to 23 are taken because the low bits of such a generator repeat after very
  // few steps.
  uint32_t x = 12345;
  for (int k = 0; k < kGvramPlanes; ++k) {
    // off has 16 bits, so kPlaneBytes must not exceed 65535; with 65536 the counter would wrap to
    // 0 and the loop would never end.
    for (uint16_t off = 0; off < kPlaneBytes; ++off) {
      x = x * 1103515245u + 12345u;
      m.memory().Write8(machine::FarPtr{machine::kPlaneSeg[k], off}, uint8_t(x >> 16));
    }
  }
}

Planes ReadPlanes(machine::Machine& m) {
  Planes planes;
  for (int k = 0; k < kGvramPlanes; ++k) {
    planes[k].resize(kPlaneBytes);
    for (uint16_t off = 0; off < kPlaneBytes; ++off) {
      planes[k][off] = m.memory().Read8(machine::FarPtr{machine::kPlaneSeg[k], off});
    }
  }
  return planes;
}

// Overwrites the picture with one constant byte between save and restore. Without this a restore
// that did nothing would still pass, since the planes would hold the original picture.
void WipePlanes(machine::Machine& m) {
  for (int k = 0; k < kGvramPlanes; ++k) {
    for (uint16_t off = 0; off < kPlaneBytes; ++off) {
      m.memory().Write8(machine::FarPtr{machine::kPlaneSeg[k], off}, 0x5A);
    }
  }
}

class GvramKeepingTest : public ::testing::Test {
 protected:
  // The mode is stored before f.program() is called, and the user's state is recorded before the
  // test touches the screen or EMS. A test that needs failFunction or a smaller arena sets it
  // before this call too.
  program::Program& Boot(EmsSettings::Mode mode = EmsSettings::Mode::Present) {
    f.config.ems.mode = mode;
    program::Program& prog = f.program();
    app::RecordUserState(prog);
    return prog;
  }
  // Queues the key ahead of time: the wait happens inside EmsSetUp, where the test has no chance
  // to press anything.
  void PressAnyKey() { f.machine().keyboard().PressKey(0x34, ' '); }
  ProgramFixture f;
};

TEST_F(GvramKeepingTest, EmsCopyBringsEveryPlaneBackDotForDot) {
  program::Program& prog = Boot();
  PaintPlanes(f.machine());
  const Planes before = ReadPlanes(f.machine());
  // A return of 0 goes with RF_EMS_READY being set; a refused set-up returns -1 and leaves the
  // flag clear.
  ASSERT_EQ(EmsSetUp(prog), 0);
  EXPECT_TRUE(prog.runFlags & program::RF_EMS_READY);
  SaveGvramToEms(prog);
  WipePlanes(f.machine());
  RestoreGvramFromEms(prog);
  EmsRelease(prog);
  // Read after EmsRelease, so this also shows that putting the page mapping back does not disturb
  // the restored planes.
  EXPECT_TRUE(ReadPlanes(f.machine()) == before);
  EXPECT_EQ(f.StandardOutput(), "");
}

TEST_F(GvramKeepingTest, EmsReleaseGivesThePagesBackAndThePageFrameMappingBack) {
  program::Program& prog = Boot();
  // Taken before set-up, so it serves both checks: the count drops by kEmsCopyPages as soon as
  // EmsSetUp returns, before anything is saved, and is back at this value after the release.
  int freeBefore = f.machine().ems().freePages();
  ASSERT_EQ(EmsSetUp(prog), 0);
  EXPECT_EQ(f.machine().ems().freePages(), freeBefore - kEmsCopyPages);
  SaveGvramToEms(prog);
  EmsRelease(prog);
  EXPECT_EQ(f.machine().ems().freePages(), freeBefore);
  // A new handle may take the name again once the old one is gone.
  uint16_t handle = 0;
  ASSERT_EQ(platform::EmsAllocate(prog.platform, 1, handle), 0);
  EXPECT_EQ(platform::EmsSetHandleName(prog.platform, handle, kEmsHandleName), 0);
}

// One way for set-up to be turned down without ending the program. failFunction names the EMS
// function made to fail, and -1 goes with the rows where the mode alone causes the refusal;
// message is the whole expected output, not a part of it.
struct RefusalCase {
  EmsSettings::Mode mode;
  int failFunction;
  const char* message;
};

class EmsRefusalTest : public GvramKeepingTest,
                       public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EmsRefusalTest, ShowsItsMessageWaitsForAKeyAndRunsOnWithoutACopy) {
  f.config.ems.failFunction = GetParam().failFunction;
  program::Program& prog = Boot(GetParam().mode);
  PressAnyKey();
  EXPECT_EQ(EmsSetUp(prog), -1);
  EXPECT_FALSE(prog.runFlags & program::RF_EMS_READY);
  EXPECT_EQ(f.StandardOutput(), GetParam().message);
  EXPECT_FALSE(f.machine().keyboard().HasWaitingKey()) << "the key was waited for";
}

// The first three rows share one message: a missing manager and a failure of function 0x40 or 0x46
// look the same to the user. An old version and a lack of pages have their own texts.
INSTANTIATE_TEST_SUITE_P(
    Failures, EmsRefusalTest,
    ::testing::Values(
        RefusalCase{EmsSettings::Mode::Absent, -1, "\nEMM error.\nhit any key.\n"},
        RefusalCase{EmsSettings::Mode::Present, 0x40, "\nEMM error.\nhit any key.\n"},
        RefusalCase{EmsSettings::Mode::Present, 0x46, "\nEMM error.\nhit any key.\n"},
        RefusalCase{EmsSettings::Mode::Version32, -1, "\nuse above EMM version 4.\nhit any key.\n"},
        RefusalCase{EmsSettings::Mode::NoPages, -1, "\ncouldn't EMS allocate.\nhit any key.\n"}));

// A failure that comes later in set-up and ends the process instead of returning -1. No mode is
// needed, as Boot's default leaves EMS present.
struct FatalCase {
  int failFunction;
  const char* message;
};

class EmsFatalTest : public GvramKeepingTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(EmsFatalTest, EndsTheProgramWithStatusThreeBeforeTheCopyIsReady) {
  f.config.ems.failFunction = GetParam().failFunction;
  program::Program& prog = Boot();
  prog.runFlags |= program::RF_GVRAM_EMS;
  // EmsSetUp does not return here; ExitStatusOf yields the status the process ended with. The
  // message appears once and RF_EMS_READY is clear, so the shutdown has no copy to put back even
  // though RF_GVRAM_EMS is on.
  EXPECT_EQ(f.ExitStatusOf([&] { EmsSetUp(prog); }), 3);
  EXPECT_EQ(f.StandardOutput(), GetParam().message);
  EXPECT_FALSE(prog.runFlags & program::RF_EMS_READY);
}

INSTANTIATE_TEST_SUITE_P(Failures, EmsFatalTest,
                         ::testing::Values(FatalCase{0x53, "Fatal:can't set handlename.\n"},
                                           FatalCase{0x47, "Fatal:can't save EMS page map.\n"},
                                           FatalCase{0x41, "Fatal:can't get page address.\n"}));

// The copy is ready when the save fails, so the shutdown tries to put it back; with the
// mapping still failing that ends the process at once, a second message printed.
TEST_F(GvramKeepingTest, MappingFailureWhileSavingShutsDownAndTheRestoreMeetsItAgain) {
  f.config.ems.failFunction = 0x44;
  program::Program& prog = Boot();
  prog.runFlags |= program::RF_GVRAM_EMS;
  // Set-up succeeds with function 0x44 failing, so the fault first shows in the save. The save
  // prints the first message and starts the shutdown, whose restore meets the same fault and
  // prints the second.
  ASSERT_EQ(EmsSetUp(prog), 0);
  EXPECT_EQ(f.ExitStatusOf([&] { SaveGvramToEms(prog); }), 3);
  EXPECT_EQ(f.StandardOutput(), "map handle page fault\nmap handle page fault\n");
}

TEST_F(GvramKeepingTest, MappingFailureWhileRestoringEndsAtOnce) {
  program::Program& prog = Boot();
  PaintPlanes(f.machine());
  ASSERT_EQ(EmsSetUp(prog), 0);
  SaveGvramToEms(prog);
  const uint16_t handle = prog.emsHandle;
  // Only the program's record of the handle is changed; the manager still holds the real one with
  // its pages. The mapping then fails in the restore although the save went through.
  prog.emsHandle = uint16_t(handle + 40);  // a handle the manager does not know
  // Counted while the copy is still allocated, so an equal count afterwards means the pages were
  // left held. The single message shows that the shutdown did not try the restore again.
  int freeBefore = f.machine().ems().freePages();
  EXPECT_EQ(f.ExitStatusOf([&] { RestoreGvramFromEms(prog); }), 3);
  EXPECT_EQ(f.StandardOutput(), "map handle page fault\n");
  EXPECT_EQ(f.machine().ems().freePages(), freeBefore) << "nothing was released";
}

TEST_F(GvramKeepingTest, ReleaseFailureEndsAtOnceWithThreeAndPrintsNothing) {
  program::Program& prog = Boot();
  ASSERT_EQ(EmsSetUp(prog), 0);
  SaveGvramToEms(prog);
  // The saved mapping is used up behind the program's back: restoring it fails.
  ASSERT_EQ(platform::EmsRestorePageMap(prog.platform, prog.emsHandle), 0);
  // EmsRelease puts the page mapping back before it frees the handle. As the first step fails, the
  // pages stay allocated and this count must not rise.
  int freeBefore = f.machine().ems().freePages();
  EXPECT_EQ(f.ExitStatusOf([&] { EmsRelease(prog); }), 3);
  EXPECT_EQ(f.StandardOutput(), "");
  EXPECT_EQ(f.machine().ems().freePages(), freeBefore) << "the handle was not freed";
}

TEST_F(GvramKeepingTest, MainMemoryCopyBringsEveryPlaneBackAndIsReleased) {
  program::Program& prog = Boot();
  PaintPlanes(f.machine());
  const Planes before = ReadPlanes(f.machine());
  SaveGvramToMain(prog);
  ASSERT_TRUE(GvramSavedToMain(prog));
  WipePlanes(f.machine());
  RestoreGvramFromMain(prog);
  EXPECT_TRUE(ReadPlanes(f.machine()) == before);
  // The restore uses up the copy: once the planes are written back nothing counts as saved, and
  // another restore would need a new save first.
  EXPECT_FALSE(GvramSavedToMain(prog));
  // All four blocks are free again: they can be had once more.
  SaveGvramToMain(prog);
  EXPECT_TRUE(GvramSavedToMain(prog));
}

TEST_F(GvramKeepingTest, TooLittleMemoryForTheFourthBlockEndsWithFiveAndCopiesNothing) {
  // A paragraph is 16 bytes, so the arena has room for three plane-sized blocks and 64 paragraphs,
  // or 1024 bytes, more. That is too little for a fourth plane.
  f.config.dos.arenaParagraphs = 3 * (kPlaneBytes / 16) + 64;
  program::Program& prog = Boot();
  prog.runFlags |= program::RF_GVRAM_MAIN | program::RF_NO_GRAPHICS;  // -g: the exit does not clear
  PaintPlanes(f.machine());
  const Planes before = ReadPlanes(f.machine());
  // With RF_GVRAM_MAIN on, the exit could try to write a copy back. The checks below show that a
  // partly allocated set of blocks does not count as saved and that the planes keep their picture.
  EXPECT_EQ(f.ExitStatusOf([&] { SaveGvramToMain(prog); }), 5);
  EXPECT_EQ(f.StandardOutput(), "malloc error\r\n");
  EXPECT_FALSE(GvramSavedToMain(prog));
  EXPECT_TRUE(ReadPlanes(f.machine()) == before) << "nothing written from a missing copy";
}

}  // namespace
}  // namespace zovi::gvram
