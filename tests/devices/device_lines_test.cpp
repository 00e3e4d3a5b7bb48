/*
 * Checks the device lines drawn on the graphics screen by reading the four planes back byte by
 * byte. A test calls Ready, gives the small font recognisable glyphs, fills the planes with known
 * bytes, sets names and assigned devices, and only then calls DrawDeviceLines. ExpectLine works
 * out the expected bytes from the same font, so font and planes must be prepared before the
 * drawing and left alone until the checks are done.
 */
#include "devices/device_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/devices_fixture.h"
#include "platform/far_memory.h"
#include "platform/graphics.h"

namespace zovi::devices {
namespace {

// The index into this table is the plane number used throughout: 0 blue, 1 red, 2 green, 3
// intensity. kBefore follows the same order.
constexpr uint16_t kPlanes[4] = {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen,
                                 platform::kGvramIntensity};
constexpr uint8_t kBefore[4] = {0x11, 0x22, 0x44, 0x88};  // what each plane held before

class DeviceLinesTest : public DevicesTest {
 protected:
  // Glyphs that differ from each other in every row, so a wrong glyph or row shows.
  void MarkFont() {
    // Letter number above the low two bits of the row: 'B' in row 1 is 0x80 | 4 | 1 = 0x85. No
    // glyph byte set here is 0, so a drawn character cannot be taken for a blank cell.
    program::SmallFont& f = prog().smallFont;
    for (int i = 0; i < 26; ++i)
      for (int r = 0; r < 8; ++r) f.letters[i][r] = uint8_t(0x80 | (i << 2) | (r & 3));
    for (int i = 0; i < 10; ++i)
      for (int r = 0; r < 8; ++r) f.digits[i][r] = uint8_t(0x01 | (i << 3) | (r << 1));
    for (int i = 0; i < 8; ++i)
      for (int r = 0; r < 8; ++r) f.symbols[i][r] = uint8_t(0x03 + 16 * i + r);
  }
  void FillPlanes() {
    for (int pl = 0; pl < 4; ++pl) {
      for (int off = 0; off < 32000; ++off) {
        platform::PokeByte(prog().platform, platform::FarPtr{kPlanes[pl], uint16_t(off)},
                           kBefore[pl]);
      }
    }
  }
  // Clearing the entry first ends a shorter name with 00h and removes what a longer one left. A
  // name of eight characters fills the entry and has no 00h.
  void SetName(int device, const char* name) {
    auto& entry = prog().deviceTypeNames[device];
    entry.fill(0);
    std::memcpy(entry.data(), name, std::min<size_t>(std::strlen(name), 8));
  }
  uint8_t PlaneByte(int plane, int off) {
    return platform::PeekByte(prog().platform, platform::FarPtr{kPlanes[plane], uint16_t(off)});
  }
  // The glyph the font gives `c`, or a blank one.
  const uint8_t* Glyph(char c) {
    static const uint8_t blank[8] = {};
    const program::SmallFont& f = prog().smallFont;
    if (c >= 'A' && c <= 'Z') return f.letters[c - 'A'];
    if (c >= '0' && c <= '9') return f.digits[c - '0'];
    // The order must match f.symbols, as the position found is the index. A space is a symbol too,
    // number 5, and so has a marked glyph.
    const char* symbols = ":=[]_ ()";
    const char* at = std::strchr(symbols, c);
    // strchr also finds the closing 00h, at index 8, one past the last symbol, hence the test of
    // `c` itself.
    return c && at ? f.symbols[at - symbols] : blank;
  }
  void ExpectLine(int part, const std::string& text) {
    ASSERT_EQ(text.size(), 30u);
    for (int j = 0; j < 32; ++j) {
      // The part letter (7) and the seven name characters (22 to 28) are drawn in red and green,
      // colour 6; the rest in blue and green.
      const bool six = j == 7 || (j >= 22 && j <= 28);
      for (int r = 0; r < 8; ++r) {
        // Lines are 0x780 bytes apart, 24 pixel rows of 80 bytes. Part 1, character 25, row 0 lies
        // at 0x1400 + 0x780 + 25 = 0x1B99.
        const int off = 0x1400 + 0x780 * part + j + 80 * r;
        SCOPED_TRACE("part " + std::to_string(part) + " character " + std::to_string(j) + " row " +
                     std::to_string(r));
        // The two cells after the text must keep their old bytes in all four planes.
        if (j >= 30) {
          for (int pl = 0; pl < 4; ++pl) EXPECT_EQ(PlaneByte(pl, off), kBefore[pl]);
          continue;
        }
        const uint8_t g = Glyph(text[j])[r];
        EXPECT_EQ(PlaneByte(0, off), six ? kBefore[0] : g);
        EXPECT_EQ(PlaneByte(1, off), six ? g : kBefore[1]);
        EXPECT_EQ(PlaneByte(2, off), g);
        EXPECT_EQ(PlaneByte(3, off), kBefore[3]);
      }
    }
  }
};

TEST_F(DeviceLinesTest, DrawsEachPartsLineFromTheSmallFontInItsColours) {
  program::Program& p = Ready();
  MarkFont();
  FillPlanes();
  SetName(0, "NONE");
  SetName(9, "SSG1");
  SetName(12, "AB_[7]");
  SetName(31, "ABCDEFG");
  p.assignedDevices = {0, 9, 12, 31, 1, 2, 3, 4};
  SetName(1, "OPM1");
  SetName(2, "OPM2");
  SetName(3, "OPM3");
  SetName(4, "OPM4");
  DrawDeviceLines(p);

  ExpectLine(0, "DEVICE=A  DEVICETYPE:[   NONE]");
  ExpectLine(1, "DEVICE=B  DEVICETYPE:[   SSG1]");
  ExpectLine(2, "DEVICE=C  DEVICETYPE:[ AB_[7]]");
  ExpectLine(3, "DEVICE=D  DEVICETYPE:[ABCDEFG]");
  ExpectLine(7, "DEVICE=H  DEVICETYPE:[   OPM4]");
  // Between the lines nothing changes.
  for (int off = 0x1400 + 8 * 80; off < 0x1400 + 0x780; ++off) {
    // Both colours write the green plane, so a stray glyph in these 16 pixel rows would show here.
    ASSERT_EQ(PlaneByte(2, off), kBefore[2]) << off;
  }
}

TEST_F(DeviceLinesTest, CharactersWithoutAGlyphAreBlankCells) {
  program::Program& p = Ready();
  MarkFont();
  FillPlanes();
  SetName(5, "Op-m.9");
  p.assignedDevices = {5, 5, 5, 5, 5, 5, 5, 5};
  DrawDeviceLines(p);
  ExpectLine(0, "DEVICE=A  DEVICETYPE:[ Op-m.9]");
  for (int r = 0; r < 8; ++r) {
    // Column 24 is the third name cell: the six characters are right-aligned in seven, after one
    // space. The zeros show that the old bytes were erased, not skipped.
    EXPECT_EQ(PlaneByte(2, 0x1400 + 24 + 80 * r), 0) << "'p' is drawn blank";
    EXPECT_EQ(PlaneByte(1, 0x1400 + 24 + 80 * r), 0);
  }
}

// A name filling all 8 bytes of its entry has no 00h: at most 7 characters are shown, and
// padding spaces are dropped; a number beyond the 32 names shows as its digits.
TEST_F(DeviceLinesTest, NamesAreBoundedAndUnnamedNumbersShowTheirValue) {
  program::Program& p = Ready();
  MarkFont();
  FillPlanes();
  std::memcpy(p.deviceTypeNames[6].data(), "OPM6    ", 8);
  std::memcpy(p.deviceTypeNames[7].data(), "LONGNAME", 8);
  p.assignedDevices = {6, 7, 40, 0, 0, 0, 0, 0};
  DrawDeviceLines(p);
  ExpectLine(0, "DEVICE=A  DEVICETYPE:[   OPM6]");
  ExpectLine(1, "DEVICE=B  DEVICETYPE:[LONGNAM]");
  ExpectLine(2, "DEVICE=C  DEVICETYPE:[     40]");
}

}  // namespace
}  // namespace zovi::devices
