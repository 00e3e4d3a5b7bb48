/*
 * Runs the graphics operations and port writes against an emulated machine and checks the planes
 * behind them. The first test programs the GRCG by port and then writes and reads through it, the
 * second turns it off for plain access, and the third covers the display switch and palette.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/graphics/graphics.h"
#include "machine/machine.h"
#include "machine/memory_map.h"
#include "platform/graphics.h"

namespace zovi::platform {
namespace {

// Reads a plane byte directly from memory, past the GRCG even while that is on.
uint8_t Plane(machine::Machine& m, int p, uint16_t off) {
  return m.memory().Read8(machine::FarPtr{machine::kPlaneSeg[p], off});
}

TEST(GraphicsOpsTest, VramOperationsGoThroughTheGrcg) {
  machine::Machine m;
  Platform p{&m};
  OutPort(p, 0x7C, 0x80 | 0x08);  // TDW, intensity plane not written
  for (uint8_t t : {0xFF, 0x00, 0xFF, 0x00}) OutPort(p, 0x7E, t);
  m.memory().Write8(machine::FarPtr{0xE000, 79}, 0x5A);
  // In TDW mode the tiles are stored and the 00h passed here is ignored. 80 bytes cover offsets 0
  // to 79, so offset 80 stays clear.
  GfxFill(p, FarPtr{kGvramBlue, 0}, 0x00, 80);
  EXPECT_EQ(Plane(m, 0, 79), 0xFF);
  EXPECT_EQ(Plane(m, 1, 79), 0x00);
  EXPECT_EQ(Plane(m, 2, 79), 0xFF);
  EXPECT_EQ(Plane(m, 3, 79), 0x5A);
  EXPECT_EQ(Plane(m, 0, 80), 0x00);
  // TDW read: the tile compare.
  EXPECT_EQ(GfxReadByte(p, FarPtr{kGvramRed, 79}), 0xFF);
  EXPECT_EQ(GfxReadByte(p, FarPtr{kGvramRed, 80}), 0x00);
  GfxWriteByte(p, FarPtr{kGvramIntensity, 81}, 0x00);
  EXPECT_EQ(Plane(m, 0, 81), 0xFF);
}

TEST(GraphicsOpsTest, PlainAccessWithTheGrcgOff) {
  machine::Machine m;
  Platform p{&m};
  OutPort(p, 0x7C, 0x00);
  const uint8_t glyph[3] = {0x18, 0x3C, 0x7E};
  GfxWriteBlock(p, FarPtr{kGvramRed, 200}, glyph, 3);
  uint8_t back[3] = {};
  GfxReadBlock(p, FarPtr{kGvramRed, 200}, back, 3);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(glyph, glyph + 3));
  EXPECT_EQ(Plane(m, 0, 200), 0x00);
  GfxWriteWord(p, FarPtr{kGvramGreen, 10}, 0x1234);
  EXPECT_EQ(Plane(m, 2, 10), 0x34);  // low byte on the left
  EXPECT_EQ(GfxReadWord(p, FarPtr{kGvramGreen, 10}), 0x1234);
}

TEST(GraphicsOpsTest, DisplaySwitchModeAndPalettePorts) {
  machine::Machine m;
  Platform p{&m};
  GfxSetMode(p, 0xC0);
  GfxShow(p);
  EXPECT_TRUE(m.graphics().Shown());
  GfxHide(p);
  EXPECT_FALSE(m.graphics().Shown());
  EXPECT_TRUE(m.graphics().notes().empty());
  OutPort(p, 0x6A, 1);
  OutPort(p, 0xA8, 0);
  OutPort(p, 0xAA, 5);
  OutPort(p, 0xAC, 5);
  OutPort(p, 0xAE, 6);
  // The 4-bit values 5, 5 and 6 fill a byte each by repeating the digit.
  EXPECT_EQ(m.graphics().PaletteRgb(0), 0x555566u);
  EXPECT_EQ(InPort(p, 0x7C), 0xFF);  // write-only port: open bus
}

}  // namespace
}  // namespace zovi::platform
