/*
 * Checks CompileMml against exact driver bytes, tick totals and rejected input, and TempoValue
 * against known tempos. A result holds a track on success and an error text on refusal, so the
 * tests look at track before they read through it.
 */
#include "composer.h"

#include <gtest/gtest.h>

#include <vector>

namespace zovi::tools {
namespace {

using Bytes = std::vector<uint8_t>;

struct Case {
  const char* mml;
  Bytes bytes;
  uint32_t ticks;
};

// Byte streams a driver reads: note 80h + index and length - 1, rests length - 1, the repeat
// and loop offsets counted as the driver counts them.
TEST(CompileMml, WritesTheDriversByteStream) {
  // A note's index is 12 x octave + semitone - 3: o4 c gives 45, hence ADh, and o0 d+ gives 0.
  // Jump offsets count from the byte after the offset word. In [a4]3 that is byte 8, and FFFBh
  // (-5) leads to byte 3, the first note.
  const Case cases[] = {
      {"", {0xF1, 0x00}, 0},
      {"c4", {0xAD, 0x2F, 0xF1, 0x00}, 48},                           // o4 c = ADh
      {"o4a8.", {0xB6, 0x23, 0xF1, 0x00}, 36},                        // dotted eighth
      {"l16 b-", {0xB7, 0x0B, 0xF1, 0x00}, 12},                       // default length, flat
      {"o0d+%1 o8d%256", {0x80, 0x00, 0xDF, 0xFF, 0xF1, 0x00}, 257},  // the note range ends
      {"> c < c+", {0xB9, 0x2F, 0xAE, 0x2F, 0xF1, 0x00}, 96},
      {"r1", {0x7F, 0x3F, 0xF1, 0x00}, 192},                       // 128 + 64 ticks
      {"c%300", {0xF7, 0xAD, 0xFF, 0xAD, 0x2B, 0xF1, 0x00}, 300},  // tied in pieces
      {"c4&d4", {0xF7, 0xAD, 0x2F, 0xAF, 0x2F, 0xF1, 0x00}, 96},   // F7h before the tied note
      {"n7,8", {0x87, 0x17, 0xF1, 0x00}, 24},
      {"[a4]3", {0xF6, 0x03, 0x00, 0xB6, 0x2F, 0xF5, 0xFF, 0xFB, 0xF1, 0x00}, 144},
      {"[a4/>a4<]2",
       {0xF6, 0x02, 0x00, 0xB6, 0x2F, 0xF4, 0x00, 0x03, 0xC2, 0x2F, 0xF5, 0xFF, 0xF6, 0xF1, 0x00},
       144},
      {"[[c4]2 r4]2",
       {0xF6, 0x02, 0x00, 0xF6, 0x02, 0x00, 0xAD, 0x2F, 0xF5, 0xFF, 0xFB, 0x2F, 0xF5, 0xFF, 0xF4,
        0xF1, 0x00},
       288},
      {"L a4", {0xB6, 0x2F, 0xF1, 0xFF, 0xFB}, 48},
      {"c4 L d4", {0xAD, 0x2F, 0xAF, 0x2F, 0xF1, 0xFF, 0xFB}, 96},
      {"t120 @t200", {0xFF, 0xD7, 0xFF, 0xC8, 0xF1, 0x00}, 0},
      {"@3 v15 @v20 ( ) p1 q4 @q10",
       {0xFD, 0x03, 0xFB, 0x0F, 0xFB, 0x94, 0xFA, 0xF9, 0xFC, 0x01, 0xF8, 0x04, 0xF8, 0xF6, 0xF1,
        0x00},
       0},
      {"D-64 k3 y18,200 w156",
       {0xF3, 0xFF, 0xC0, 0xF0, 0x03, 0xFE, 0x12, 0xC8, 0xED, 0x9C, 0xF1, 0x00},
       0},
      {"MD24 MP2,8,320 MPOF MPON",
       {0xE9, 0x18, 0xEC, 0x02, 0x00, 0x08, 0x01, 0x40, 0xEC, 0x80, 0xEC, 0x81, 0xF1, 0x00},
       0},
  };
  for (const Case& c : cases) {
    const auto r = CompileMml(c.mml);
    ASSERT_TRUE(r.track) << c.mml << ": " << r.error;
    EXPECT_EQ(r.track->bytes, c.bytes) << c.mml;
    EXPECT_EQ(r.track->ticks, c.ticks) << c.mml;
  }
}

TEST(CompileMml, CountsTicksThroughRepeatsEscapesAndTheLoopPoint) {
  const auto r = CompileMml("r4 L [c4/d4]3 e2");
  ASSERT_TRUE(r.track) << r.error;
  // Two full passes of 96 ticks, then a last one that leaves at the slash after 48. With the rest
  // before and e2 after, the total is 384.
  EXPECT_EQ(r.track->ticks, 48u + (2 * 96 + 48) + 96);
  EXPECT_EQ(r.track->loopTick, 48u);
  EXPECT_FALSE(r.track->tempo);
  // With two tempo commands the first is the one reported.
  EXPECT_EQ(CompileMml("v8 t100 t50").track->tempo, TempoValue(100));
}

TEST(CompileMml, RefusesWhatNoDriverCouldPlay) {
  // Several sit just past a limit: n96 follows the last index, 95, and o0c would be -3. Others
  // give no whole tick count, as c5 does with 192 / 5.
  for (const char* bad :
       {"c4]", "[c4", "c4/",    "[c4]0", "[c4]256", "L",   "c4 L", "L c4 L c4", "[L c4]2",
        "o9c", "o0c", "<<<<<c", "c5",    "c32..",   "c%0", "&c4",  "n96",       "v16",
        "p4",  "q9",  "@q0",    "z",     "MP1,0,3", "MX",  "y1",   "t10"}) {
    const auto r = CompileMml(bad);
    EXPECT_FALSE(r.track) << bad;
    EXPECT_FALSE(r.error.empty()) << bad;
  }
}

TEST(TempoValue, MatchesTheTimerBTable) {
  // BPM = 78125 / (16 x (256 - t)).
  EXPECT_EQ(TempoValue(87.19), 200);
  EXPECT_EQ(TempoValue(119.09), 215);
  EXPECT_EQ(TempoValue(187.8), 230);
  // One tick at 200 lasts 256 x 56 = 14336 microseconds, and 48 of them make 0.688128 s.
  EXPECT_NEAR(TicksToSeconds(48, 200), 0.688128, 1e-9);
}

}  // namespace
}  // namespace zovi::tools
