#include "host/tty/colour_map.h"

#include <gtest/gtest.h>

namespace zovi::host::tty {
namespace {

TEST(ColourMap, DepthFollowsTheColoursTheTerminalOffers) {
  EXPECT_EQ(DepthFor(8), ColourDepth::Basic);
  EXPECT_EQ(DepthFor(16), ColourDepth::Basic);
  EXPECT_EQ(DepthFor(256), ColourDepth::Indexed);
  EXPECT_EQ(DepthFor(0x1000000), ColourDepth::Direct);
}

struct ColourCase {
  uint32_t rgb;
  int indexed;  // xterm 256-colour entry
  int basic;    // ANSI colour
};

// PC-98 text colours and palette levels (level x 17) with their nearest terminal colours.
const ColourCase kColourCases[] = {
    {0x000000, 16, 0},          {0xFFFFFF, 231, 7}, {0xFF0000, 196, 1}, {0x00FF00, 46, 2},
    {0x0000FF, 21, 4},          {0xFFFF00, 226, 3}, {0x00FFFF, 51, 6},  {0xFF00FF, 201, 5},
    {0xAAAAAA, 248, 7},  // level 10 grey: the ramp (168) beats the cube (175)
    {0x808080, 244, 1 | 2 | 4}, {0x555555, 240, 0}, {0xAA0000, 124, 1},  // level 10 red: cube 135
    {0x111111, 233, 0},
};

TEST(ColourMap, ColoursMapToTheNearestEntryOfEachDepth) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.rgb);
    EXPECT_EQ(ColourNumber(c.rgb, ColourDepth::Direct), int(c.rgb));
    EXPECT_EQ(ColourNumber(c.rgb, ColourDepth::Indexed), c.indexed);
    EXPECT_EQ(ColourNumber(c.rgb, ColourDepth::Basic), c.basic);
  }
}

}  // namespace
}  // namespace zovi::host::tty
