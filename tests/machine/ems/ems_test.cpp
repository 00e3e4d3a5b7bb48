// The EMS manager through int 67h as a DOS program calls it.
#include "machine/ems/ems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "machine/machine.h"

namespace zovi::machine::ems {
namespace {

// The machine is built on first use from config, so a test has to change config before its first
// Call, Allocate, HasDeviceName or machine(). A later change has no effect until machine_ is
// reset.
class EmsTest : public ::testing::Test {
 protected:
  Machine& machine() {
    if (!machine_) machine_ = std::make_unique<Machine>(config);
    return *machine_;
  }
  // Each call starts from a fresh register set, so nothing carries over from the call before. The
  // status comes back in AH, and other results are read from the returned copy.
  Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.dx = dx;
    machine().Interrupt(0x67, r);
    return r;
  }
  // Takes the handle from DX. A failed allocation is reported but does not stop the test, so the
  // value returned then is not a usable handle.
  uint16_t Allocate(uint16_t pages) {
    Regs r = Call(0x4300, pages);
    EXPECT_EQ(r.ah(), kOk);
    return r.dx;
  }
  // AL carries the physical page, BX the logical page and DX the handle; only the status is
  // returned.
  uint8_t Map(uint16_t handle, uint8_t physical, uint16_t logical) {
    return Call(uint16_t(0x4400 | physical), logical, handle).ah();
  }
  // Programs find the manager by looking for the device name at offset 0Ah of the segment that the
  // int 67h vector points to, so only the segment half of the vector is used here.
  bool HasDeviceName() {
    FarPtr v = machine().Vector(0x67);
    char name[8];
    machine().memory().ReadBlock(FarPtr{v.seg, 0x0A}, name, 8);
    return std::memcmp(name, "EMMXXXX0", 8) == 0;
  }
  // A page is 16 KB, or 400h paragraphs, so physical page 2 starts 800h paragraphs above the frame
  // segment.
  FarPtr Frame(int physical) { return FarPtr{uint16_t(kPageFrameSeg + physical * 0x400), 0}; }

  MachineConfig config;
  std::unique_ptr<Machine> machine_;
};

TEST_F(EmsTest, ManagerIsFoundByItsDeviceNameAndReportsVersionAndFrame) {
  EXPECT_TRUE(HasDeviceName());
  EXPECT_EQ(Call(0x4000).ah(), kOk);
  Regs r = Call(0x4600);
  EXPECT_EQ(r.ah(), kOk);
  EXPECT_EQ(r.al(), 0x40);
  r = Call(0x4100);
  EXPECT_EQ(r.bx, kPageFrameSeg);
}

TEST_F(EmsTest, AbsentManagerLeavesNoDeviceNameAndNoVector) {
  config.ems.mode = EmsSettings::Mode::Absent;
  EXPECT_FALSE(HasDeviceName());
  EXPECT_TRUE(machine().Vector(0x67).IsNull());
}

TEST_F(EmsTest, Version32ManagerHasNoHandleNames) {
  config.ems.mode = EmsSettings::Mode::Version32;
  EXPECT_TRUE(HasDeviceName());
  EXPECT_EQ(Call(0x4600).al(), 0x32);
  uint16_t h = Allocate(8);
  Regs r = Call(0x5301, 0, h);
  EXPECT_EQ(r.ah(), kUndefinedFunction);
}

TEST_F(EmsTest, AllocationFailsBeyondThePagesThereAre) {
  config.ems.pages = 10;
  EXPECT_EQ(Call(0x4300, 0).ah(), kZeroPages);
  EXPECT_EQ(Call(0x4300, 11).ah(), kMoreThanTotal);
  uint16_t h = Allocate(8);
  // Eight of the ten pages are taken, so asking for 3 exceeds the 2 left but not the total. The
  // request for 11 above exceeds the total and gets a different error.
  EXPECT_EQ(Call(0x4300, 3).ah(), kMoreThanFree);
  EXPECT_EQ(Call(0x4500, 0, h).ah(), kOk);
  EXPECT_EQ(Call(0x4300, 10).ah(), kOk);  // freed pages come back
}

TEST_F(EmsTest, ManagerWithoutPagesRefusesEveryAllocation) {
  config.ems.mode = EmsSettings::Mode::NoPages;
  EXPECT_EQ(Call(0x4000).ah(), kOk);
  EXPECT_NE(Call(0x4300, 8).ah(), kOk);
}

TEST_F(EmsTest, ChosenFunctionFailsAndTheOthersWork) {
  struct Case {
    uint8_t ah;
  } cases[] = {{0x40}, {0x41}, {0x43}, {0x44}, {0x45}, {0x46}, {0x47}, {0x48}, {0x53}};
  for (const auto& c : cases) {
    config.ems.failFunction = c.ah;
    // Drops the old machine so that the next call builds one with the new failFunction.
    machine_.reset();
    // With 43h failing there is no handle to obtain, so 1 goes into DX instead.
    uint16_t h = c.ah == 0x43 ? 1 : Allocate(2);
    // The chosen failure takes precedence over argument errors: 43h is called with zero pages here
    // and still has to report an internal error. Function 53h needs AL = 1, since 5300h is
    // undefined anyway.
    EXPECT_EQ(Call(uint16_t(c.ah << 8 | (c.ah == 0x53 ? 1 : 0)), 0, h).ah(), kInternalError)
        << int(c.ah);
    if (c.ah != 0x40) {
      EXPECT_EQ(Call(0x4000).ah(), kOk);  // the others still answer
    }
  }
}

TEST_F(EmsTest, MappingChecksHandlePageAndPhysicalPage) {
  uint16_t h = Allocate(2);
  // Two pages are numbered 0 and 1, so logical page 2 is the first one out of range. Likewise the
  // frame has physical pages 0 to 3, and 4 is refused.
  EXPECT_EQ(Map(h, 0, 2), kLogicalOutOfRange);
  EXPECT_EQ(Map(h, 4, 0), kPhysicalOutOfRange);
  EXPECT_EQ(Map(h + 1, 0, 0), kInvalidHandle);
  EXPECT_EQ(Map(h, 3, 1), kOk);
  EXPECT_EQ(Call(0x4500, 0, h).ah(), kOk);
  EXPECT_EQ(Map(h, 0, 0), kInvalidHandle);  // freed
  EXPECT_EQ(Call(0x4500, 0, h).ah(), kInvalidHandle);
}

TEST_F(EmsTest, DataWrittenThroughTheFrameComesBackWhenItsPageIsMappedAgain) {
  uint16_t h = Allocate(8);
  Memory& m = machine().memory();
  for (uint16_t page = 0; page < 8; ++page) {
    ASSERT_EQ(Map(h, 0, page), kOk);
    m.Fill(Frame(0), uint8_t(0x10 + page), kPageBytes);
    // The last byte of the 16 KB page gets a value different from the fill, so page 5 holds 15h up
    // to 3FFEh and 05h at 3FFFh. A page switch that loses the final byte would show up.
    m.Write8(Frame(0) + 0x3FFF, uint8_t(page));
  }
  for (int page = 7; page >= 0; --page) {
    ASSERT_EQ(Map(h, 0, uint16_t(page)), kOk);
    EXPECT_EQ(m.Read8(Frame(0)), 0x10 + page);
    EXPECT_EQ(m.Read8(Frame(0) + 0x3FFE), 0x10 + page);
    EXPECT_EQ(m.Read8(Frame(0) + 0x3FFF), page);
  }
  // Another physical page shows the same logical page's data.
  ASSERT_EQ(Map(h, 0, 6), kOk);
  ASSERT_EQ(Map(h, 2, 3), kOk);
  EXPECT_EQ(m.Read8(Frame(2)), 0x13);
}

// The saved map belongs to the handle it was saved under, but records what the frame showed, even
// another handle's page. Freeing is refused while a save is pending, because the restore would
// have no handle to go through.
TEST_F(EmsTest, SavedPageMapIsRestoredOnceAndBlocksFreeingUntilThen) {
  uint16_t mine = Allocate(2);
  uint16_t other = Allocate(1);
  Memory& m = machine().memory();
  ASSERT_EQ(Map(other, 0, 0), kOk);
  m.Fill(Frame(0), 0xAB, kPageBytes);
  EXPECT_EQ(Call(0x4700, 0, mine).ah(), kOk);
  EXPECT_EQ(Call(0x4700, 0, mine).ah(), kAlreadySaved);
  ASSERT_EQ(Map(mine, 0, 1), kOk);
  m.Fill(Frame(0), 0x11, kPageBytes);
  EXPECT_EQ(Call(0x4500, 0, mine).ah(), kMapContextInUse);
  EXPECT_EQ(Call(0x4800, 0, mine).ah(), kOk);
  EXPECT_EQ(m.Read8(Frame(0) + 100), 0xAB);  // the other handle's page is back
  EXPECT_EQ(Call(0x4800, 0, mine).ah(), kNothingSaved);
  EXPECT_EQ(Call(0x4500, 0, mine).ah(), kOk);
  EXPECT_EQ(Call(0x4800, 0, 0x30).ah(), kInvalidHandle);
}

TEST_F(EmsTest, HandleNamesAreUniqueAmongHandles) {
  uint16_t a = Allocate(1);
  uint16_t b = Allocate(1);
  machine().memory().WriteBlock(FarPtr{0x7000, 0}, "__ZOVI__", 8);
  Regs r;
  r.ax = 0x5301;
  r.dx = a;
  r.ds = 0x7000;
  r.si = 0;
  machine().Interrupt(0x67, r);
  EXPECT_EQ(r.ah(), kOk);
  // AX has to be loaded again before each call, since the previous one left its status in AH.
  r.ax = 0x5301;
  r.dx = b;
  machine().Interrupt(0x67, r);
  EXPECT_EQ(r.ah(), kNameExists);
  r.ax = 0x5301;
  r.dx = a;  // naming a handle again with its own name is fine
  machine().Interrupt(0x67, r);
  EXPECT_EQ(r.ah(), kOk);
}

TEST_F(EmsTest, OtherFunctionsAreNotDefined) {
  for (uint16_t ax : {0x4200, 0x4B00, 0x4C00, 0x5000, 0x5300, 0x5900})
    EXPECT_EQ(Call(ax).ah(), kUndefinedFunction) << ax;
}

}  // namespace
}  // namespace zovi::machine::ems
