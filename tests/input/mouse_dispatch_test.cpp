/*
 * Clicks at fixed screen positions through ClickDispatch and reads back the state each one
 * changes: list cursor, part mask, control block values, run flags or exit status. Every test
 * builds its own InputFixture and works on the Program that Ready() returns, so nothing carries
 * over between tests. SHIFT reaches the dispatcher through a key held on the fixture's machine,
 * not through an argument.
 */
#include "input/mouse_dispatch.h"

#include <gtest/gtest.h>

#include "input/scroll_repeat.h"
#include "input_fixture.h"
#include "playback/control_block.h"
#include "program/run_flags.h"

namespace zovi::input {
namespace {

using testing::InputFixture;

// 48 songs: six list rows of eight and more below.
program::Program& ManySongs(InputFixture& f) {
  return f.Ready(60);
}

TEST(ClickDispatchTest, TheBarsComeBeforeTheList) {
  InputFixture f;
  program::Program& p = ManySongs(f);
  p.fileList.cursor = 12;
  p.runFlags |= program::RF_MOUSE_HELD;
  ClickDispatch(p, 100, 272);  // UP bar
  // The list is eight entries wide, so one click on the bar moves the cursor by a whole row: 12 -
  // 8 = 4.
  EXPECT_EQ(p.fileList.cursor, 4);
  EXPECT_EQ(p.scrollRepeat.bar, ScrollBar::Up);  // held, it repeats
  ClickDispatch(p, 100, 368);                    // DOWN bar
  EXPECT_EQ(p.fileList.cursor, 12);
  // Columns are 80 dots wide: x = 163 gives 163 / 80 = 2, and y = 273 is just below the list's top
  // edge at 272, so the click lands on index 2.
  ClickDispatch(p, 8 * 10 * 2 + 3, 273);  // first list row, third column: enters or plays
  EXPECT_EQ(p.fileList.cursor, 2);
}

TEST(ClickDispatchTest, PartLettersHaveGapsBetweenThem) {
  InputFixture f;
  program::Program& p = f.Ready();
  ClickDispatch(p, 391, 50);
  EXPECT_EQ(p.partMask, 0x01);
  ClickDispatch(p, 393, 50);
  EXPECT_EQ(p.partMask, 0x01);
  // x = 624 is the eighth letter at a pitch of 16 dots from 512, and 0x7F is a full byte with bit
  // 7 cleared.
  ClickDispatch(p, 512 + 16 * 7, 60);  // W
  EXPECT_EQ(f.Cb(playback::kCbPcmPartMask), 0x7F);
}

TEST(ClickDispatchTest, RangeTextsStepTheValues) {
  InputFixture f;
  program::Program& p = f.Ready();
  playback::SetCbByte(p, playback::kCbAttenuation, 20);
  ClickDispatch(p, 600, 100);  // upper bound of BASE VOLUME: louder
  EXPECT_EQ(f.Cb(playback::kCbAttenuation), 19);
  ClickDispatch(p, 560, 100);
  EXPECT_EQ(f.Cb(playback::kCbAttenuation), 20);
  ClickDispatch(p, 600, 85);
  EXPECT_EQ(f.CbWord(playback::kCbBaseSpeed), 1);
  ClickDispatch(p, 560, 120);
  EXPECT_EQ(f.CbWord(playback::kCbMasterDetune), -1);
}

TEST(ClickDispatchTest, EndAndShiftedF10QuitWithZero) {
  struct Case {
    int16_t x;
    bool shift;
  } cases[] = {{620, false}, {620, true}, {580, true}};
  // Each case needs a new fixture, since the click ends the program it runs in.
  for (const Case& c : cases) {
    InputFixture f;
    program::Program& p = f.Ready();
    if (c.shift) f.machine().keyboard().KeyDown(machine::kKeyShift);
    EXPECT_EQ(f.ExitStatusOf([&] { ClickDispatch(p, c.x, 390); }), 0) << c.x << c.shift;
  }
}

TEST(ClickDispatchTest, FunctionKeyLineWithoutShift) {
  InputFixture f;
  program::Program& p = f.Ready();
  ClickDispatch(p, 210, 390);  // f4
  EXPECT_EQ(f.CbWord(playback::kCbBaseSpeed), -1);
  ClickDispatch(p, 300, 390);  // between f5 and f6: nothing
  EXPECT_EQ(f.CbWord(playback::kCbBaseSpeed), -1);
  f.machine().keyboard().KeyDown(machine::kKeyShift);
  ClickDispatch(p, 340, 390);  // f16 with SHIFT
  EXPECT_TRUE(p.runFlags & program::RF_FADE_END);
}

TEST(ClickDispatchTest, APlaceBeyondTheLastEntryDoesNothing) {
  InputFixture f;
  program::Program& p = f.Ready(2);  // SUB + 2 songs
  // x = 400 is column 5 of row 0, so index 5, while the entries end at index 2.
  ClickDispatch(p, 8 * 10 * 5, 280);
  EXPECT_EQ(p.fileList.cursor, 0);
}

TEST(ClickDispatchTest, TheLastRowScrollsOneRowAndPlaysTheEntry) {
  InputFixture f;
  program::Program& p = ManySongs(f);
  ClickDispatch(p, 8 * 10 * 1 + 2, 272 + 16 * 5 + 4);  // row 5, column 1: index 41
  EXPECT_EQ(p.fileList.cursor, 41);
  EXPECT_EQ(p.fileList.top, 1);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x0000);
  EXPECT_EQ(p.pdxLoadMode, 0);
}

}  // namespace
}  // namespace zovi::input
