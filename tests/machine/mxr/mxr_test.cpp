/*
 * Builds a machine with or without the resident MXR and checks what construction leaves in the
 * interrupt vectors, then raises interrupts 52h and 28h and reads back what mxr() recorded. Each
 * test has its own machine, so no recorded call or count carries over.
 */
#include "machine/mxr/mxr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/machine.h"

namespace zovi::machine::mxr {
namespace {

MachineConfig WithMxr(bool present) {
  MachineConfig c;
  c.mxr.present = present;
  return c;
}

TEST(MxrTest, ResidentMxrSignsItsInt52hHandler) {
  Machine m(WithMxr(true));
  FarPtr vector = m.Vector(0x52);
  char sig[8];
  // The signature starts two bytes past the handler's entry point, in the same segment, and is
  // compared as eight raw bytes because it has no terminator.
  m.memory().ReadBlock(FarPtr{vector.seg, uint16_t(vector.off + 2)}, sig, sizeof sig);
  EXPECT_EQ(std::memcmp(sig, "MXR-PC98", 8), 0);
  EXPECT_TRUE(m.code().Has(vector));
  EXPECT_TRUE(m.mxr().present());
}

TEST(MxrTest, AbsentMxrLeavesBothVectorsAlone) {
  Machine m(WithMxr(false));
  EXPECT_EQ(m.Vector(0x52), FarPtr{});
  EXPECT_EQ(m.code().NameOf(m.Vector(0x28)), "MS-DOS idle");
  EXPECT_FALSE(m.mxr().present());
}

TEST(MxrTest, RecordsEachInt52hFunctionInOrder) {
  Machine m(WithMxr(true));
  for (uint8_t ah : {kNextSong, kPrevSong, kToggleOrder, kNoPdx, kLoadPdx}) {
    Regs r;
    r.set_ah(ah);
    m.Interrupt(0x52, r);
  }
  EXPECT_EQ(m.mxr().calls(), (std::vector<uint8_t>{0x01, 0x00, 0x0A, 0x06, 0x07}));
  EXPECT_TRUE(m.code().faults().empty());
}

TEST(MxrTest, CountsTheDosIdleInterrupt) {
  Machine m(WithMxr(true));
  for (int i = 0; i < 3; ++i) {
    Regs r;
    m.Interrupt(0x28, r);
  }
  EXPECT_EQ(m.mxr().idleCalls(), 3u);
  EXPECT_TRUE(m.code().faults().empty());
}

}  // namespace
}  // namespace zovi::machine::mxr
