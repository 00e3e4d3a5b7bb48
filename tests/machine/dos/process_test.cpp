// Memory blocks, break checking, vectors, environment, child programs, process exit.
#include <cstdlib>

#include "dos_fixture.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/environment.h"
#include "machine/process_exit.h"

namespace zovi::machine::dos::testing {
namespace {

// Alloc gives the segment of the new block in AX. When it fails, AX holds the error and BX the
// size of the largest free block. Sizes are in paragraphs of 16 bytes.
class ProcessTest : public DosTest {
 protected:
  Regs Alloc(uint16_t paragraphs) {
    Regs r;
    r.ax = 0x4800;
    r.bx = paragraphs;
    return Int21(r);
  }
  Regs Free(uint16_t seg) {
    Regs r;
    r.ax = 0x4900;
    r.es = seg;
    return Int21(r);
  }
};

TEST_F(ProcessTest, ArenaIsConventionalMemoryBelowA000) {
  // More than there can be, so the call fails and reports how much is free.
  Regs r = Alloc(0xFFFF);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 8);
  EXPECT_EQ(r.bx, 0xA000 - kArenaSeg);  // all of it free, in one block
  r = Alloc(0x1000);
  ASSERT_FALSE(r.carry);
  EXPECT_EQ(r.ax, kArenaSeg);
  uint16_t first = r.ax;
  uint16_t second = Alloc(0x1000).ax;
  // The second block starts right where the first ends, with no paragraph for a header between
  // them.
  EXPECT_EQ(second, kArenaSeg + 0x1000);
  EXPECT_FALSE(Free(first).carry);
  // Error 9 is an invalid memory block address.
  EXPECT_EQ(Free(first).ax, 9);       // freed already
  EXPECT_EQ(Alloc(0x800).ax, first);  // first fit reuses the hole
  // Growing into the block above fails and tells how far it could grow.
  r.ax = 0x4A00;
  r.es = first;
  // The first block now has 0x800 paragraphs, with a hole of 0x800 above it and the second block
  // at +0x1000. It can grow to 0x1000, and one more would reach into its neighbour.
  r.bx = 0x1001;
  r = Int21(r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.bx, 0x1000);
}

TEST_F(ProcessTest, ArenaCanBeShrunkForTests) {
  // Set before the first Alloc, which builds the machine. Of 0x1800 paragraphs, the first block
  // leaves 0x800.
  config.dos.arenaParagraphs = 0x1800;
  EXPECT_FALSE(Alloc(0x1000).carry);
  Regs r = Alloc(0x1000);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.bx, 0x800);
}

TEST_F(ProcessTest, BreakCheckingAndVectorsAreKept) {
  Regs r;
  r.ax = 0x3300;
  EXPECT_EQ(Int21(r).dl(), 0);
  r.ax = 0x3301;
  r.set_dl(1);
  Int21(r);
  r.ax = 0x3300;
  EXPECT_EQ(Int21(r).dl(), 1);

  // 25h sets the vector whose number is in AL to DS:DX; 35h gives it back in ES:BX.
  r.ax = 0x2552;
  r.ds = 0x1234;
  r.dx = 0x5678;
  Int21(r);
  r = Regs{};
  r.ax = 0x3552;
  r = Int21(r);
  EXPECT_EQ(r.es, 0x1234);
  EXPECT_EQ(r.bx, 0x5678);
  // ES and BX still hold the last vector, so the zeros have to come from this call.
  r.ax = 0x3560;  // never installed: a zero vector
  r = Int21(r);
  EXPECT_EQ(r.es, 0);
  EXPECT_EQ(r.bx, 0);
}

TEST_F(ProcessTest, KeyWaitingAsksTheKeyboard) {
  bool waiting = false;
  // The hook sees `waiting` by reference, so changing the variable is enough to press or release a
  // key.
  machine().dos().keyWaiting = [&] { return waiting; };
  EXPECT_EQ(Int21(0x0B00).al(), 0x00);
  waiting = true;
  EXPECT_EQ(Int21(0x0B00).al(), 0xFF);
}

TEST_F(ProcessTest, ExitThrowsTheStatus) {
  try {
    // The status is in AL. The exit comes out of the interrupt as an exception, so the test
    // program itself goes on.
    Int21(0x4C07);
    FAIL() << "4Ch returned";
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.status, 7);
  }
}

TEST_F(ProcessTest, ExitTakesTheProcesssCriticalErrorHandlerBack) {
  // Read before the vector is changed, to compare after the exit.
  FarPtr dosOwn = machine().Vector(0x24);
  FarPtr handler = machine().code().Add(
      0x1810, [](Regs&) {}, "program handler");
  machine().SetVector(0x24, handler);
  EXPECT_THROW(Int21(0x4C00), ProcessExit);
  EXPECT_EQ(machine().Vector(0x24), dosOwn);
}

TEST_F(ProcessTest, TheIdleInterruptIsThereForResidentsToHook) {
  Regs r;
  machine().Interrupt(0x28, r);
  EXPECT_TRUE(machine().code().faults().empty());
}

TEST_F(ProcessTest, ExecRunsAFoundProgramAsDoingNothingAndRefusesAMissingOne) {
  MakeDir("BIN");
  WriteFile("BIN/mxpv.com", "\xC3");
  Regs r = Int21(0x4B00, "A:\\BIN\\MXPV.COM");
  EXPECT_FALSE(r.carry);
  // 4Dh gives the exit status of the last child, 0 for a program that did nothing.
  EXPECT_EQ(Int21(0x4D00).ax, 0);
  // The file is in BIN but the current directory is the root, so a bare name is not found: error
  // 2.
  r = Int21(0x4B00, "MXPV.COM");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 2);
  r = Int21(0x4B00, "BIN");
  EXPECT_TRUE(r.carry);
}

TEST_F(ProcessTest, EnvironmentBlockHoldsHostVariablesWithPathInDosForm) {
  MakeDir("usr/bin");
  MakeDir("Tools Dir");
  // Of the four folders, /nowhere and the last one lie outside the drive and drop out. The other
  // two become DOS paths joined by ';', the one with a space in its name under its alias.
  std::string path = Host("usr/bin") + ":/nowhere:" + Host("Tools Dir") + ":" + MakeTempDir();
  std::string pathVar = "PATH=" + path;
  std::string dor = "DOR=A:\\PDX";
  char* env[] = {dor.data(), pathVar.data(), nullptr};
  Drives drives(config.dos);
  std::vector<uint8_t> block = BuildEnvironment(env, drives, 0x8000);
  std::string text(block.begin(), block.end());
  // Cuts the text after the NUL of the second variable and the empty string that ends the list.
  // The lengths are given because the literals contain NULs.
  EXPECT_EQ(text.substr(0, text.find('\0', text.find('\0') + 1) + 2),
            std::string("DOR=A:\\PDX\0PATH=A:\\USR\\BIN;A:\\TOOLSD~1\0\0", 40));
  // After the variables come a word with the value 1 and the program's path: 2 + 11 + 1 bytes.
  EXPECT_EQ(text.substr(text.size() - 14), std::string("\x01\0A:\\ZOVI.EXE\0", 14));

  // The block is found through the PSP.
  Regs r = Int21(0x6200);
  EXPECT_EQ(r.bx, kPspSeg);
  EXPECT_EQ(machine().memory().Read16(FarPtr{kPspSeg, kPspEnvOff}), kEnvSeg);
}

TEST_F(ProcessTest, EnvironmentLeavesOutWhatDoesNotFit) {
  std::string big = "BIG=" + std::string(100, 'x');
  std::string small = "S=1";
  char* env[] = {big.data(), small.data(), nullptr};
  Drives drives(config.dos);
  // BIG needs over 100 bytes and is passed over, but the shorter variable after it still goes in.
  std::vector<uint8_t> block = BuildEnvironment(env, drives, 40);
  EXPECT_LE(block.size(), 40u);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 5), std::string("S=1\0\0", 5));
}

}  // namespace
}  // namespace zovi::machine::dos::testing
