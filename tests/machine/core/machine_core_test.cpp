/*
 * Pins the basic rules of the emulated machine: address arithmetic, memory access, interrupt
 * dispatch through vectors, the order of a service pass, the clock and the I/O ports. Machine
 * tests attach small Serviced objects or handlers and read what these recorded after Interrupt()
 * or Service() has run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/machine.h"

namespace zovi::machine {
namespace {

TEST(FarPtrTest, LinearAddressWrapsAtOneMegabyte) {
  EXPECT_EQ((FarPtr{0x1234, 0x0010}.Linear()), 0x12350u);
  // FFFF0h + 10h is 100000h, which loses its top bit and becomes 0; in the same way 10FFEFh
  // becomes 0FFEFh.
  EXPECT_EQ((FarPtr{0xFFFF, 0x0010}.Linear()), 0x00000u);
  EXPECT_EQ((FarPtr{0xFFFF, 0xFFFF}.Linear()), 0x0FFEFu);
}

TEST(MemoryTest, WordsAreLittleEndianAndBlocksWrapInsideTheSegment) {
  Memory mem;
  mem.Write16(FarPtr{0x2000, 0xFFFF}, 0xBEEF);
  EXPECT_EQ(mem.Read8(FarPtr{0x2000, 0xFFFF}), 0xEF);
  EXPECT_EQ(mem.Read8(FarPtr{0x2000, 0x0000}), 0xBE);  // offset wraps, not the linear address
  // A far pointer is stored offset first, then segment two bytes higher.
  mem.WriteFar(FarPtr{0, 8}, FarPtr{0xF000, 0x1234});
  EXPECT_EQ(mem.Read16(FarPtr{0, 8}), 0x1234);
  EXPECT_EQ(mem.Read16(FarPtr{0, 10}), 0xF000);
}

TEST(MachineTest, SoftwareInterruptCallsTheCodeItsVectorNames) {
  Machine m;
  m.InstallInterrupt(
      0x99, [](Regs& r) { r.ax = r.bx + 1; }, "test");
  Regs r;
  r.bx = 41;
  m.Interrupt(0x99, r);
  EXPECT_EQ(r.ax, 42);
}

TEST(MachineTest, CallToUnregisteredCodeIsAReportedFault) {
  Machine m;
  // The vector names an address with no code behind it. The call returns with the registers
  // unchanged, and the fault text carries the address.
  m.SetVector(0x98, FarPtr{0x1234, 0x5678});
  Regs r;
  r.ax = 7;
  m.Interrupt(0x98, r);
  EXPECT_EQ(r.ax, 7);
  ASSERT_EQ(m.code().faults().size(), 1u);
  EXPECT_NE(m.code().faults()[0].find("1234:5678"), std::string::npos);
}

TEST(MachineTest, ServiceRunsEachStepForEveryParticipantInOrder) {
  struct Recorder : Serviced {
    std::string* log;
    char tag;
    void TakeInput() override { *log += std::string("i") + tag; }
    void RunDue(uint64_t) override { *log += std::string("t") + tag; }
    void Render(uint64_t) override { *log += std::string("r") + tag; }
    void Present(uint64_t) override { *log += std::string("p") + tag; }
  };
  std::string log;
  Recorder a, b;
  a.log = b.log = &log;
  a.tag = 'a';
  b.tag = 'b';
  Machine m;
  m.Attach(&a);
  m.Attach(&b);
  m.Service();
  // A step finishes for both participants before the next step starts, so a has not rendered yet
  // when b runs its due work.
  EXPECT_EQ(log, "iaibtatbrarbpapb");
}

TEST(MachineTest, ServiceIsNotReenteredFromInsideAStep) {
  struct Ticker : Serviced {
    Machine* m;
    int depth = 0, deepest = 0, ticks = 0;
    void RunDue(uint64_t) override {
      ++ticks;
      deepest = std::max(deepest, ++depth);
      // The nested call must return without running any step; otherwise RunDue would call itself
      // without end. Two outer calls therefore give two ticks at depth 1.
      m->Service();  // a hook calling a platform operation
      --depth;
    }
  };
  Machine m;
  Ticker t;
  t.m = &m;
  m.Attach(&t);
  m.Service();
  m.Service();
  EXPECT_EQ(t.ticks, 2);
  EXPECT_EQ(t.deepest, 1);
}

TEST(ClockTest, VirtualClockMovesOnlyWhenTold) {
  Clock c(Clock::Mode::Virtual);
  EXPECT_EQ(c.Now(), 0u);
  c.AdvanceMs(1000);
  // The clock counts samples, 62.5 to the millisecond.
  EXPECT_EQ(c.Now(), 62500u);
  c.WaitUntil(70000);
  EXPECT_EQ(c.Now(), 70000u);
}

TEST(PortsTest, UnclaimedPortsReadFFAndDropWrites) {
  Ports p;
  EXPECT_EQ(p.In(0x7C), 0xFF);
  uint8_t seen = 0;
  p.OnOut(0x7C, [&](uint8_t v) { seen = v; });
  p.Out(0x7C, 0x80);
  EXPECT_EQ(seen, 0x80);
}

}  // namespace
}  // namespace zovi::machine
