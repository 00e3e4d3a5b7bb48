/*
 * Reads and defines character patterns through the font calls of an emulated machine and checks
 * the bytes that come back. A pattern starts with two size bytes, height and width in units of 8
 * dots, followed by its rows, so a half-width character takes 18 bytes and a full-width one 34.
 * The fixture's tests pass codes both as JIS and as Shift-JIS, and the last test repeats the
 * basics on a high-resolution machine.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <array>

#include "machine/chargen/chargen.h"
#include "machine/machine.h"

namespace zovi::machine::chargen {
namespace {

class CharGenTest : public ::testing::Test {
 protected:
  Machine m;
  // Points to m, so m has to stay declared above it.
  platform::Platform p{&m};
};

TEST_F(CharGenTest, FontReadGivesSizeBytesAndPatterns) {
  struct Case {
    uint16_t code;
    uint8_t h, w;
    bool blank;
  } cases[] = {{0x8041, 2, 1, false}, {0x8560, 2, 1, false},  // Shift-JIS row 9 "A"
               {0x2941, 2, 1, false}, {0x84FC, 2, 1, true},   // row 8, unassigned
               {0x82A0, 2, 2, false}, {0x2C33, 2, 2, false},  // あ, row 12 corner
               {0x7621, 2, 2, true},  {0x2A60, 2, 1, false},  // blank user char, half ヰ
               {0x2B7E, 2, 1, false}, {0x2A66, 2, 1, false}};
  for (const Case& c : cases) {
    std::array<uint8_t, 40> buf;
    buf.fill(0xCC);
    platform::FontRead(p, c.code, buf.data());
    // 2 size bytes plus h*8 rows of w bytes: 2 + 2*8*1 = 18, or 2 + 2*8*2 = 34. Index n is the
    // first byte past the pattern and must still hold the CCh fill.
    size_t n = 2 + size_t(c.h) * 8 * c.w;
    EXPECT_EQ(buf[0], c.h) << std::hex << c.code;
    EXPECT_EQ(buf[1], c.w) << std::hex << c.code;
    EXPECT_EQ(buf[n], 0xCC) << "wrote past the pattern for " << std::hex << c.code;
    int dots = 0;
    for (size_t i = 2; i < n; ++i) dots += __builtin_popcount(buf[i]);
    EXPECT_EQ(dots == 0, c.blank) << std::hex << c.code;
  }
  // Row 9 repeats ANK: 8560h reads as ANK 41h.
  std::array<uint8_t, 18> ank{}, row9{};
  platform::FontRead(p, 0x8041, ank.data());
  platform::FontRead(p, 0x8560, row9.data());
  EXPECT_EQ(ank, row9);
}

TEST_F(CharGenTest, UserDefinedCharactersRoundTripByteForByte) {
  std::array<uint8_t, 34> pattern{0x02, 0x02};
  // 37 is odd, so the 32 bytes all differ modulo 256 and a swapped or repeated byte shows.
  for (int i = 2; i < 34; ++i) pattern[i] = uint8_t(i * 37 + 11);
  // EBA2h is the Shift-JIS form of 7624h, a cell of the same row 76h as the first two codes.
  for (uint16_t code : {0x7621, 0x767E, 0x7721, 0x777E, 0xEBA2}) {
    platform::FontDefine(p, code, pattern.data());
    std::array<uint8_t, 34> back{};
    platform::FontRead(p, code, back.data());
    EXPECT_EQ(back, pattern) << std::hex << code;
  }
  // Outside the user-defined rows nothing changes.
  std::array<uint8_t, 34> before{}, after{};
  platform::FontRead(p, 0x2422, before.data());
  platform::FontDefine(p, 0x2422, pattern.data());
  platform::FontRead(p, 0x2422, after.data());
  EXPECT_EQ(before, after);
}

TEST(HighResolutionFontTest, FontServicesUseTheHighResolutionFunctions) {
  MachineConfig config;
  config.highResolution = true;
  Machine m(config);
  platform::Platform p{&m};
  std::array<uint8_t, 34> pattern{0x02, 0x02, 0x81, 0x42};
  platform::FontDefine(p, 0x7622, pattern.data());
  std::array<uint8_t, 34> back{};
  platform::FontRead(p, 0x7622, back.data());
  EXPECT_EQ(back, pattern);
  std::array<uint8_t, 18> a{};
  platform::FontRead(p, 0x8041, a.data());
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[1], 1);
}

}  // namespace
}  // namespace zovi::machine::chargen
