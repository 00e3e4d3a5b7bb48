/*
 * Tests the pass that draws eight keyboards in graphics memory and marks the note each part is
 * sounding. The tests write a key state and a note straight into the driver's channel work, run
 * one pass, and read back shownNote and single dots in the colour planes. A redraw has to come
 * before the note tests, because marks are made by changing planes of a picture already on screen.
 * A mark is undone by the next pass that finds the part silent or off the keyboard.
 */
#include "display/keyboard_display.h"

#include <gtest/gtest.h>

#include "display/keyboard_picture.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/graphics.h"
#include "playback/control_block.h"
#include "support/program_fixture.h"

namespace zovi::display {
namespace {

using playback::CB_DISPLAY_ON;
using playback::CB_DRAW_ENABLE;
using playback::CB_LOWER;
using playback::CB_REDRAW;

constexpr uint16_t kRed = platform::kGvramRed, kBlue = platform::kGvramBlue;
constexpr uint16_t kGreen = platform::kGvramGreen, kIntensity = platform::kGvramIntensity;

class KeyboardDisplayTest : public ::testing::Test {
 protected:
  program::Program& p() { return f.program(); }
  void SetUp() override {
    p().driverControlBlock = platform::DriverGetControlBlock(p().platform);
    // This call also fills in size, the distance between channel records, which Sound and Silence
    // need to find their part.
    work = platform::DriverGetChannelWork(p().platform, &size);
  }
  void SetFlags(uint8_t v) { playback::SetCbByte(p(), playback::kCbFlags, v); }
  uint8_t Flags() { return playback::CbByte(p(), playback::kCbFlags); }
  void Sound(int part, int note) {
    platform::PokeByte(p().platform, work + part * size + 0x01, 1);
    platform::PokeByte(p().platform, work + part * size + 0x15, static_cast<uint8_t>(note));
  }
  // Only the key state is cleared; the note byte stays, so the pass has to go by the state and not
  // by the note.
  void Silence(int part) { platform::PokeByte(p().platform, work + part * size + 0x01, 0); }
  uint8_t Vram(uint16_t seg, int off) {
    return f.machine().memory().Read8(machine::FarPtr{seg, static_cast<uint16_t>(off)});
  }
  // The dot at x on line `line` of keyboard k.
  bool Dot(uint16_t seg, int k, int line, int x, uint16_t origin = kKeyboardOrigin) {
    // A line is 80 bytes and bit 7 is the leftmost dot. For x = 333 the byte is 41 and the mask is
    // 80h >> 5 = 04h.
    int off = origin + k * kKeyboardStride + line * 80 + x / 8;
    return Vram(seg, off) & (0x80 >> (x % 8));
  }
  void Redraw() {
    SetFlags(CB_DISPLAY_ON | CB_REDRAW | CB_DRAW_ENABLE);
    KeyboardPass(p());
  }

  testing::ProgramFixture f;
  platform::FarPtr work;
  uint16_t size = 0;
};

TEST_F(KeyboardDisplayTest, RedrawDrawsTheEightPicturesAndTakesTheRequest) {
  // The intensity plane starts full of ones, so that a zero afterwards proves an erase and a
  // leftover FFh marks where the erase stops.
  for (int off = 0; off < 32000; ++off) {
    f.machine().memory().Write8(machine::FarPtr{kIntensity, static_cast<uint16_t>(off)}, 0xFF);
  }
  Redraw();
  EXPECT_FALSE(Flags() & CB_REDRAW);
  KeyboardLine upper = UpperKeyboardLine(), lower = LowerKeyboardLine();
  for (int k = 0; k < 8; ++k) {
    int first = kKeyboardOrigin + k * kKeyboardStride;
    for (uint16_t seg : {kBlue, kRed, kGreen}) {
      EXPECT_EQ(Vram(seg, first + 3 * 80 + 5), upper[5]);
      EXPECT_EQ(Vram(seg, first + 12 * 80 + 5), lower[5]);
    }
    EXPECT_EQ(Vram(kIntensity, first + 31 * 80 + 47), 0);
    EXPECT_EQ(Vram(kIntensity, first + 31 * 80 + 48), 0xFF);  // only 48 bytes a line
  }
  // Within a period dots 0..2 and 7 are off, 3..6 on; white keys are split where x mod 6 = 1.
  EXPECT_FALSE(Dot(kBlue, 0, 0, 0));
  EXPECT_TRUE(Dot(kBlue, 0, 0, 3));
  // The pattern repeats every 42 dots, seven white keys of 6 dots, so this is dot 7 of the second
  // period.
  EXPECT_FALSE(Dot(kBlue, 0, 0, 42 + 7));
  EXPECT_FALSE(Dot(kBlue, 0, 0, 382));
  EXPECT_FALSE(Dot(kBlue, 0, 8, 7));
  EXPECT_TRUE(Dot(kBlue, 0, 8, 8));
  // The last dot of the 48 bytes, 48 * 8 - 1 = 383.
  EXPECT_FALSE(Dot(kBlue, 0, 15, 383));
}

TEST_F(KeyboardDisplayTest, RedrawWithTheDisplayOffErases32LinesInAllPlanes) {
  Redraw();
  // Neither the display bit nor the drawing bit is set: a redraw request is served without them,
  // and then it only erases.
  SetFlags(CB_REDRAW);
  KeyboardPass(p());
  for (uint16_t seg : {kBlue, kRed, kGreen, kIntensity}) {
    for (int line : {0, 8, 15, 31}) EXPECT_FALSE(Dot(seg, 7, line, 3)) << seg << " " << line;
  }
}

TEST_F(KeyboardDisplayTest, LoweredKeyboardsAre16LinesLower) {
  // CB_DRAW_ENABLE is left out here too, as the redraw does not wait for it.
  SetFlags(CB_DISPLAY_ON | CB_REDRAW | CB_LOWER);
  KeyboardPass(p());
  uint16_t lowered = kKeyboardOrigin + kKeyboardLowered;
  EXPECT_TRUE(Dot(kBlue, 0, 0, 3, lowered));
  EXPECT_FALSE(Dot(kBlue, 0, 0, 3));
}

TEST_F(KeyboardDisplayTest, ABlackKeyLightsRedAndAWhiteKeyLosesBlueAndGreen) {
  Redraw();
  Sound(0, 3);   // index 0: D sharp, a black key at x 0..2
  Sound(1, 98);  // index 95: D, a white key at x 333..335
  KeyboardPass(p());
  // The key index is the driver's note minus 3, so notes 3 to 98 map to 0 to 95.
  EXPECT_EQ(p().shownNote[0], 0);
  EXPECT_EQ(p().shownNote[1], 95);
  for (int x = 0; x <= 2; ++x) {
    EXPECT_TRUE(Dot(kRed, 0, 2, x));
    EXPECT_TRUE(Dot(kRed, 0, 6, x));
  }
  EXPECT_FALSE(Dot(kRed, 0, 7, 0));
  // A white dot has red and blue together, so red without blue at x = 3 would mean the mark had
  // spilled over.
  EXPECT_FALSE(Dot(kRed, 0, 2, 3) && !Dot(kBlue, 0, 2, 3));  // the neighbour stays white
  for (int x = 333; x <= 335; ++x) {
    EXPECT_FALSE(Dot(kBlue, 1, 8, x));
    EXPECT_FALSE(Dot(kGreen, 1, 13, x));
    EXPECT_TRUE(Dot(kRed, 1, 13, x));
  }
  EXPECT_TRUE(Dot(kBlue, 1, 14, 333));
  Silence(0);
  Silence(1);
  KeyboardPass(p());
  EXPECT_EQ(p().shownNote[0], kNoNote);
  EXPECT_FALSE(Dot(kRed, 0, 2, 1));
  EXPECT_TRUE(Dot(kBlue, 1, 8, 334));
}

TEST_F(KeyboardDisplayTest, NotesOutsideTheKeyboardShowNothingAndUnlightTheOldKey) {
  Redraw();
  Sound(2, 50);
  KeyboardPass(p());
  ASSERT_EQ(p().shownNote[2], 47);
  // These are the nearest notes outside the range, with indices -1 and 96.
  for (int note : {2, 99}) {
    Sound(2, note);
    KeyboardPass(p());
    EXPECT_EQ(p().shownNote[2], kNoNote) << note;
  }
  // Index 47 is 11 above a multiple of 12, as 95 is, so it is also a white D and its blue dots
  // must be back.
  KeyMark old = MarkOf(47);
  EXPECT_TRUE(Dot(kBlue, 2, 8, old.x) || old.black);
}

TEST_F(KeyboardDisplayTest, NothingIsDrawnUnlessDrawingIsEnabledAndTheDisplayOn) {
  Redraw();
  // The display stays on and only the drawing bit is dropped, which is enough to hold back the
  // mark and the change to shownNote.
  SetFlags(CB_DISPLAY_ON);
  Sound(0, 3);
  KeyboardPass(p());
  EXPECT_EQ(p().shownNote[0], kNoNote);
  EXPECT_FALSE(Dot(kRed, 0, 2, 1));
}

TEST_F(KeyboardDisplayTest, TheGrcgIsRestoredFromTheBiosCopy) {
  // BIOS copy: TDW mode on all planes, tiles blue FFh, red 00h, green FFh, intensity 00h.
  const uint8_t copy[5] = {0x80, 0xFF, 0x00, 0xFF, 0x00};
  // The copy must be in place before the pass runs, because the pass uses the GRCG itself and then
  // reloads it from here: the mode at 0:495h, then one tile per plane.
  for (int i = 0; i < 5; ++i) {
    f.machine().memory().Write8(machine::FarPtr{0, static_cast<uint16_t>(0x495 + i)}, copy[i]);
  }
  Redraw();
  // Back in TDW mode, a CPU write stores the tiles in every plane whatever the data.
  platform::GfxWriteByte(p().platform, platform::FarPtr{kBlue, 0}, 0x12);
  EXPECT_EQ(Vram(kBlue, 0), 0xFF);
  EXPECT_EQ(Vram(kRed, 0), 0x00);
  EXPECT_EQ(Vram(kGreen, 0), 0xFF);
  EXPECT_EQ(Vram(kIntensity, 0), 0x00);
}

}  // namespace
}  // namespace zovi::display
