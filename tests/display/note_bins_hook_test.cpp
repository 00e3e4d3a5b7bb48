/*
 * Tests the spectrum hook, which turns the notes of the parts into 96 bins and draws each bin as
 * one red dash whose height is its level. A struck note feeds its own bin and, three levels lower
 * per step, the bins beside it. Two kinds of decay work together: the part's own level sinks with
 * time, and a bin falls one level per call until it meets what the parts still feed it. The tests
 * run the chain call by call and read the levels back from the red plane.
 */
#include "display/note_bins_hook.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "platform/graphics.h"

namespace zovi::display {
namespace {

using playback::CB_DISPLAY_ON;
using playback::CB_DRAW_ENABLE;
using playback::CB_LOWER;
using playback::CB_REDRAW;

constexpr uint16_t kBlue = platform::kGvramBlue, kRed = platform::kGvramRed;
constexpr uint16_t kGreen = platform::kGvramGreen, kIntensity = platform::kGvramIntensity;

class SpectrumHookTest : public testing::DisplayFixture {
 protected:
  void SetUp() override {
    Ready();
    InstallSpectrumHook(program());
    SetFlags(CB_DISPLAY_ON | CB_DRAW_ENABLE | CB_REDRAW);
    // This first call takes the redraw request, so the tests start from a drawn baseline with the
    // bins at level 0.
    RunChain();
  }
  // The four dots of bin i on line `line` of `plane`, as 0..0Fh.
  int Dash(uint16_t plane, int line, int bin) {
    // Two bins share a byte: bin 50 is the high half of byte 25 and bin 51 the low half.
    uint8_t b = Vram(plane, line * 80 + bin / 2);
    return bin % 2 == 0 ? b >> 4 : b & 0x0F;
  }
  // The level drawn for bin i, read back from the red plane: the one lit dash of its column.
  int DrawnLevel(int bin, int top = 0) {
    int found = -1;
    for (int v = 0; v <= 31; ++v) {
      if (Dash(kRed, top + 63 - 2 * v, bin) == 0x0F) {
        EXPECT_EQ(found, -1) << "two dashes in bin " << bin;
        found = v;
      }
    }
    // Stays -1 if the column holds no full dash, so a missing dash cannot pass for level 0.
    return found;
  }
  std::vector<int> Levels(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(DrawnLevel(i));
    return v;
  }
};

TEST_F(SpectrumHookTest, RedrawLeavesOnlyTheRedBaseline) {
  for (int off = 0; off < 64 * 80; ++off) {
    for (uint16_t seg : {kBlue, kRed, kGreen, kIntensity})
      machine().memory().Write8(machine::FarPtr{seg, uint16_t(off)}, 0x5A);
  }
  // Old levels must go with the old picture, or the next call would work from dashes that are no
  // longer on screen.
  program().spectrumLevel.fill(9);
  SetFlags(CB_DISPLAY_ON | CB_DRAW_ENABLE | CB_REDRAW);
  RunChain();
  EXPECT_FALSE(Flags() & CB_REDRAW);
  for (int line = 0; line < 64; ++line) {
    for (int x = 0; x < 48; ++x) {
      EXPECT_EQ(Vram(kRed, line * 80 + x), line == 63 ? 0xFF : 0x00);
      EXPECT_EQ(Vram(kBlue, line * 80 + x), 0);
      EXPECT_EQ(Vram(kGreen, line * 80 + x), 0);
      EXPECT_EQ(Vram(kIntensity, line * 80 + x), 0);
    }
    EXPECT_EQ(Vram(kRed, line * 80 + 48), 0x5A);  // the area is 48 bytes wide
  }
  for (int i = 0; i < kSpectrumBins; ++i) EXPECT_EQ(program().spectrumLevel[size_t(i)], 0);
}

TEST_F(SpectrumHookTest, RedrawWithTheDisplayOffClearsEverythingAndTheLoweredArea) {
  SetFlags(CB_REDRAW | CB_LOWER);
  machine().memory().Write8(machine::FarPtr{kRed, uint16_t(79 * 80)}, 0xFF);
  machine().memory().Write8(machine::FarPtr{kRed, uint16_t(15 * 80)}, 0x77);
  RunChain();
  EXPECT_EQ(Vram(kRed, 79 * 80), 0);
  EXPECT_EQ(Vram(kRed, 15 * 80), 0x77);  // above the lowered area
}

TEST_F(SpectrumHookTest, StrongNoteSpreadsShouldersFallingByThree) {
  KeyOn(0, 50 + 3, 0);  // bin 50, level 31
  RunChain();
  EXPECT_EQ(DrawnLevel(50), 31);
  std::vector<int> right = Levels(51, 62), left;
  for (int i = 49; i >= 38; --i) left.push_back(DrawnLevel(i));
  // Ten steps take 31 down to 31 - 30 = 1; the next would be below zero and is held at 0.
  const std::vector<int> shoulders = {28, 25, 22, 19, 16, 13, 10, 7, 4, 1, 0, 0};
  EXPECT_EQ(right, shoulders);
  EXPECT_EQ(left, shoulders);
  // The dash moved off the baseline: the bin's baseline dots are cleared.
  EXPECT_EQ(Dash(kRed, 63, 50), 0);
  // Bin 62 is at level 0, so its dash is still the baseline itself.
  EXPECT_EQ(Dash(kRed, 63, 62), 0x0F);
}

TEST_F(SpectrumHookTest, WeakNoteLightsOnlyItsOwnBin) {
  // An attenuation of 115 leaves 12, which gives level 3. The neighbour would get 3 - 3 = 0, so no
  // shoulder shows.
  KeyOn(2, 20 + 3, 127 - 12);  // level 3
  RunChain();
  EXPECT_EQ(Levels(18, 22), (std::vector<int>{0, 0, 3, 0, 0}));
}

TEST_F(SpectrumHookTest, NotesAtTheEndsSpreadOnlyInward) {
  KeyOn(0, 3, 0);       // bin 0
  KeyOn(1, 95 + 3, 0);  // bin 95
  RunChain();
  // Bins 0 and 95 have neighbours on one side only, and the shoulders must not run past either end
  // of the level array.
  EXPECT_EQ(Levels(0, 2), (std::vector<int>{31, 28, 25}));
  EXPECT_EQ(Levels(93, 95), (std::vector<int>{25, 28, 31}));
}

TEST_F(SpectrumHookTest, NotesOutsideTheKeyboardAreNotShown) {
  KeyOn(0, 2, 0);   // index FFh
  KeyOn(1, 99, 0);  // index 96
  RunChain();
  for (int i = 0; i < kSpectrumBins; ++i) ASSERT_EQ(DrawnLevel(i), 0);
}

TEST_F(SpectrumHookTest, HeldNoteSinksByHoldCountReleasedFasterAndReStrikeRestores) {
  KeyOn(4, 40 + 3, 0);
  RunChain();
  Hold(4);
  // Two held calls leave the level alone, the third lowers it, and the next step comes five calls
  // later.
  RunChain(2);
  EXPECT_EQ(program().spectrumVoice[4].level, 31);
  RunChain();  // third held call
  EXPECT_EQ(program().spectrumVoice[4].level, 30);
  RunChain(5);
  EXPECT_EQ(program().spectrumVoice[4].level, 29);
  EXPECT_EQ(DrawnLevel(40), 29);

  // After the release the first call already lowers the level, and the second step takes two more
  // calls.
  Release(4);
  RunChain();
  EXPECT_EQ(program().spectrumVoice[4].level, 28);
  RunChain(2);
  EXPECT_EQ(program().spectrumVoice[4].level, 27);
  EXPECT_EQ(DrawnLevel(40), 27);
  EXPECT_EQ(DrawnLevel(41), 24);

  KeyOn(4, 40 + 3, 0);
  RunChain();
  // Rising is not gradual: the bin goes from 27 to 31 in a single call, and its shoulder follows.
  EXPECT_EQ(DrawnLevel(40), 31);
  EXPECT_EQ(DrawnLevel(41), 28);
}

TEST_F(SpectrumHookTest, BinsDecayOneLevelPerCallTowardsWhatThePartsFeed) {
  KeyOn(0, 30 + 3, 0);
  RunChain();
  // Shoulders from bin 60 reach ten bins at most, down to 50, so nothing feeds bin 30 any longer.
  KeyOn(0, 60 + 3, 0);  // the part jumps away: bin 30 is fed no more
  RunChain();
  EXPECT_EQ(DrawnLevel(30), 30);
  RunChain(4);
  EXPECT_EQ(DrawnLevel(30), 26);
  // Hold is not called here, so the part still counts as struck and keeps level 31 over all five
  // calls.
  EXPECT_EQ(DrawnLevel(60), 31);
}

TEST_F(SpectrumHookTest, NothingMovesUnlessDrawingIsEnabledAndTheDisplayOn) {
  KeyOn(0, 30 + 3, 0);
  // Each value lacks one of the two bits. The stored level must stay 0 as well, so the key-on is
  // not even taken in.
  for (uint8_t flags : {uint8_t(CB_DRAW_ENABLE), uint8_t(CB_DISPLAY_ON)}) {
    SetFlags(flags);
    RunChain();
    EXPECT_EQ(DrawnLevel(30), 0);
    EXPECT_EQ(program().spectrumVoice[0].level, 0);
  }
}

TEST_F(SpectrumHookTest, DrawsInTheLoweredAreaAndLeavesTheGrcgAsTheBiosCopySays) {
  SetFlags(CB_DISPLAY_ON | CB_DRAW_ENABLE | CB_REDRAW | CB_LOWER);
  RunChain();
  // The BIOS copy says: GRCG on in TDW mode, all four tiles FFh.
  for (uint16_t off = 0x495; off <= 0x499; ++off)
    machine().memory().Write8(machine::FarPtr{0, off}, off == 0x495 ? 0x80 : 0xFF);
  KeyOn(0, 10 + 3, 0);
  RunChain();
  EXPECT_EQ(DrawnLevel(10, 16), 31);
  EXPECT_EQ(Dash(kRed, 79, 30), 0x0F);  // lowered baseline
  EXPECT_EQ(Dash(kRed, 63, 30), 0);
  // With the GRCG back on, a CPU write sets all planes from the tiles.
  platform::GfxWriteByte(program().platform, platform::FarPtr{kBlue, 300 * 80}, 0xFF);
  EXPECT_EQ(Vram(kRed, 300 * 80), 0xFF);
}

}  // namespace
}  // namespace zovi::display
