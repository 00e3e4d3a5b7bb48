/*
 * Drives the graphics planes, the GRCG, the palette, the bank switches and the BIOS display calls
 * of one machine per test. CPU accesses that the GRCG should see go through g().Read8, Write8 and
 * Write16, while the fixture's plane helpers go to m.memory() and see the stored bytes even when
 * the GRCG is on. Settings are made through I/O ports as a program would make them. Planes are
 * listed in the order blue, red, green, intensity, and the GRCG tiles follow the same order.
 */
#include "machine/graphics/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/bios/graphics_bios.h"
#include "machine/machine.h"
#include "machine/memory_map.h"

namespace zovi::machine {
namespace {

class GraphicsTest : public ::testing::Test {
 protected:
  uint8_t Plane(int p, uint16_t off) { return m.memory().Read8(FarPtr{kPlaneSeg[p], off}); }
  void SetPlanes(uint16_t off, std::array<uint8_t, 4> v) {
    for (int p = 0; p < 4; ++p) m.memory().Write8(FarPtr{kPlaneSeg[p], off}, v[p]);
  }
  std::array<uint8_t, 4> Planes(uint16_t off) {
    return {Plane(0, off), Plane(1, off), Plane(2, off), Plane(3, off)};
  }
  // The mode goes out first because that write sends the tile counter back to 0; the four tiles
  // then land in planes 0 to 3. In the mode byte 80h turns the GRCG on, 40h selects RMW instead of
  // TDW, and a set bit among the low four disables its plane.
  void Grcg(uint8_t mode, std::array<uint8_t, 4> tiles) {
    m.ports().Out(0x7C, mode);
    for (uint8_t t : tiles) m.ports().Out(0x7E, t);
  }
  Graphics& g() { return m.graphics(); }

  Machine m;
};

TEST_F(GraphicsTest, GrcgOffWritesOnlyTheAddressedPlane) {
  SetPlanes(0x100, {0x11, 0x22, 0x33, 0x44});
  g().Write8(FarPtr{0xB000, 0x100}, 0xA5);
  EXPECT_EQ(Planes(0x100), (std::array<uint8_t, 4>{0x11, 0xA5, 0x33, 0x44}));
  EXPECT_EQ(g().Read8(FarPtr{0xE000, 0x100}), 0x44);
}

TEST_F(GraphicsTest, TdwWritesEachEnabledPlaneItsTileWhicheverWindowIsAddressed) {
  SetPlanes(0x10, {0x11, 0x22, 0x33, 0x44});
  Grcg(0x80 | 0x08, {0xFF, 0x00, 0xF0, 0x0F});  // intensity disabled
  g().Write8(FarPtr{0xB800, 0x10}, 0x5A);       // data is ignored in TDW
  EXPECT_EQ(Planes(0x10), (std::array<uint8_t, 4>{0xFF, 0x00, 0xF0, 0x44}));
}

TEST_F(GraphicsTest, RmwTakesTheTileColourOnlyWhereTheDataBitsAreSet) {
  SetPlanes(0x20, {0xAA, 0xAA, 0x00, 0xFF});
  Grcg(0xC0, {0xFF, 0x00, 0xFF, 0x00});
  g().Write8(FarPtr{0xA800, 0x20}, 0x0F);
  // Mask 0Fh keeps the high half of each plane and takes the low half from the tile: AAh with tile
  // FFh becomes AFh, and AAh with tile 00h becomes A0h.
  EXPECT_EQ(Planes(0x20), (std::array<uint8_t, 4>{0xAF, 0xA0, 0x0F, 0xF0}));
}

TEST_F(GraphicsTest, RmwWordWriteMasksEachByteWithItsOwnHalf) {
  SetPlanes(0x30, {0, 0, 0, 0});
  SetPlanes(0x31, {0, 0, 0, 0});
  Grcg(0xC0 | 0x0E, {0xFF, 0xFF, 0xFF, 0xFF});  // blue only
  // The low byte 80h masks offset 30h and the high byte 0Fh masks offset 31h. With tiles of FFh on
  // blank planes, the result equals the mask.
  g().Write16(FarPtr{0xA800, 0x30}, 0x0F80);
  EXPECT_EQ(Plane(0, 0x30), 0x80);  // low byte on the left
  EXPECT_EQ(Plane(0, 0x31), 0x0F);
  EXPECT_EQ(Plane(1, 0x30), 0x00);
}

TEST_F(GraphicsTest, TdwReadComparesEnabledPlanesWithTheirTiles) {
  SetPlanes(0x40, {0b11110000, 0b11001100, 0b10101010, 0b00000000});
  Grcg(0x80, {0xFF, 0xFF, 0xFF, 0x00});
  // Equal in all four only at bit 7.
  EXPECT_EQ(g().Read8(FarPtr{0xB000, 0x40}), 0b10000000);
  Grcg(0x80 | 0x04, {0xFF, 0xFF, 0x00, 0x00});  // green not compared
  // Blue and red match their FFh tiles where both have ones, 11110000 and 11001100, which leaves
  // 11000000. Intensity is 0 everywhere, like its tile, and so removes no bits.
  EXPECT_EQ(g().Read8(FarPtr{0xA800, 0x40}), 0b11000000);
}

TEST_F(GraphicsTest, RmwReadIsAPlainReadOfTheAddressedPlane) {
  SetPlanes(0x50, {0x12, 0x34, 0x56, 0x78});
  Grcg(0xC0, {0, 0, 0, 0});
  EXPECT_EQ(g().Read8(FarPtr{0xB800, 0x50}), 0x56);
}

TEST_F(GraphicsTest, ModeWriteRestartsTheTileRotation) {
  m.ports().Out(0x7C, 0x80);
  m.ports().Out(0x7E, 0x11);
  m.ports().Out(0x7E, 0x22);
  // Two tiles are already written, so without the restart A1h would land in tile 2 rather than
  // tile 0.
  Grcg(0x80, {0xA1, 0xA2, 0xA3, 0xA4});
  m.ports().Out(0x7E, 0xB1);  // fifth write wraps to tile 0
  EXPECT_EQ(g().grcg().tile(0), 0xB1);
  EXPECT_EQ(g().grcg().tile(1), 0xA2);
  EXPECT_EQ(g().grcg().tile(3), 0xA4);
}

TEST_F(GraphicsTest, GrcgLeavesMemoryOutsideThePlaneWindowsAlone) {
  Grcg(0x80, {0xFF, 0xFF, 0xFF, 0xFF});
  g().Write8(FarPtr{0xA000, 0x10}, 0x41);  // text VRAM
  EXPECT_EQ(m.memory().Read8(FarPtr{0xA000, 0x10}), 0x41);
  EXPECT_EQ(Plane(0, 0x10), 0x00);
}

TEST_F(GraphicsTest, PaletteStartsWithFullAndDimColoursAndTakesPortWrites) {
  EXPECT_EQ(g().PaletteRgb(0), 0x000000u);
  EXPECT_EQ(g().PaletteRgb(1), 0x0000FFu);  // blue
  EXPECT_EQ(g().PaletteRgb(6), 0xFFFF00u);  // red + green
  EXPECT_EQ(g().PaletteRgb(15), 0xAAAAAAu);
  m.ports().Out(0x6A, 0x01);
  m.ports().Out(0xA8, 0x00);
  m.ports().Out(0xAA, 0x05);  // green
  m.ports().Out(0xAC, 0xF3);  // red: only the low 4 bits count
  m.ports().Out(0xAE, 0x06);  // blue
  // Each 4-bit level is spread over a byte by repeating the digit, so red 3, green 5 and blue 6
  // give 33h, 55h and 66h.
  EXPECT_EQ(g().PaletteRgb(0), 0x335566u);
}

TEST_F(GraphicsTest, DigitalModeLeavesTheAnalogPaletteAlone) {
  m.ports().Out(0x6A, 0x00);
  m.ports().Out(0xA8, 0x03);
  m.ports().Out(0xAC, 0x00);
  // Colour 3 is blue plus red. The write of red 0 is dropped in digital mode, and the same port
  // writes in analog mode below remove the red and leave blue.
  EXPECT_EQ(g().PaletteRgb(3), 0xFF00FFu);
  EXPECT_GT(g().palette().ignoredWrites(), 0);
  m.ports().Out(0x6A, 0x01);
  m.ports().Out(0xA8, 0x03);
  m.ports().Out(0xAC, 0x00);
  EXPECT_EQ(g().PaletteRgb(3), 0x0000FFu);
}

TEST_F(GraphicsTest, BothBanksKeepTheirPlanesAcrossDrawingBankSwitches) {
  g().Write8(FarPtr{0xA800, 0}, 0x0A);  // bank 0
  g().Write8(FarPtr{0xE000, 0x7CFF}, 0x0E);
  // Port A6h picks the bank drawn into and A4h the bank displayed. The plane windows in memory
  // show the drawing bank only, so the contents of both banks have to survive each switch.
  m.ports().Out(0xA6, 1);
  EXPECT_EQ(Plane(0, 0), 0x00);  // bank 1 starts blank
  g().Write8(FarPtr{0xA800, 0}, 0x1A);
  // Displaying bank 0 while drawing into bank 1.
  EXPECT_EQ(g().DisplayPlane(0)[0], 0x0A);
  EXPECT_EQ(g().DisplayPlane(3)[0x7CFF], 0x0E);
  m.ports().Out(0xA4, 1);
  EXPECT_EQ(g().DisplayPlane(0)[0], 0x1A);
  m.ports().Out(0xA6, 0);
  EXPECT_EQ(Plane(0, 0), 0x0A);
  EXPECT_EQ(Plane(3, 0x7CFF), 0x0E);
  // Bank 1 is displayed but no longer drawn into, so its data cannot come from the memory windows,
  // which now hold bank 0.
  EXPECT_EQ(g().DisplayPlane(0)[0], 0x1A);
  m.ports().Out(0xA6, 2);  // only bit 0 selects
  EXPECT_EQ(g().drawBank(), 0);
}

TEST_F(GraphicsTest, DisplayPlaneOfTheDrawnBankIsTheMemoryWindow) {
  // 80 bytes a line and 400 lines put the last byte at 80 * 399 + 79 = 31999. A direct memory
  // write must be visible through DisplayPlane without any bank switch in between.
  m.memory().Write8(FarPtr{0xB000, 80 * 399 + 79}, 0x01);  // last dot of the red plane
  EXPECT_EQ(g().DisplayPlane(1)[31999], 0x01);
}

TEST_F(GraphicsTest, BiosDisplaySwitchAndModeFunctions) {
  Regs r;
  r.set_ah(0x40);
  m.Interrupt(0x18, r);
  EXPECT_TRUE(g().Shown());
  // The BIOS also mirrors the display state in bit 7 of its status byte, where programs can read
  // it, so both must change together.
  EXPECT_TRUE(m.memory().Read8(FarPtr{0, kGraphicsStatusByte}) & 0x80);
  r.set_ah(0x41);
  m.Interrupt(0x18, r);
  EXPECT_FALSE(g().Shown());
  EXPECT_FALSE(m.memory().Read8(FarPtr{0, kGraphicsStatusByte}) & 0x80);
  r.set_ah(0x42);
  r.set_ch(0xC0);
  m.Interrupt(0x18, r);
  // Mode C0h is accepted silently, while 40h is stored as the display mode and also leaves one
  // note.
  EXPECT_TRUE(g().notes().empty());
  r.set_ch(0x40);
  m.Interrupt(0x18, r);
  EXPECT_EQ(g().displayMode(), 0x40);
  EXPECT_EQ(g().notes().size(), 1u);
}

}  // namespace
}  // namespace zovi::machine
