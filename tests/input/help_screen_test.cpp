/*
 * Runs the help screen on the fixture's machine and checks its pages, its prompt and its failure
 * when memory is short. HelpScreen waits for keys itself, so the paging tests attach an object
 * whose TakeInput reads the screen and presses the next key during the call. That object is a
 * local variable and is detached before it goes out of scope.
 */
#include "input/help_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.h"
#include "machine/video/text_dump.h"

namespace zovi::input {
namespace {

using testing::InputFixture;

// Joins the 4000 bytes at each of the two segments into one vector, so that one comparison covers
// both areas.
std::vector<uint8_t> TextVram(InputFixture& f) {
  std::vector<uint8_t> v(8000);
  f.machine().memory().ReadBlock(machine::FarPtr{0xA000, 0}, v.data(), 4000);
  f.machine().memory().ReadBlock(machine::FarPtr{0xA200, 0}, v.data() + 4000, 4000);
  return v;
}

// Runs the help screen, taking a text dump at each prompt before its key is pressed.
std::vector<std::string> Pages(InputFixture& f, program::Program& p) {
  std::vector<std::string> pages;
  struct Pager : machine::Serviced {
    InputFixture* f;
    std::vector<std::string>* pages;
    void TakeInput() override {
      machine::Machine& m = f->machine();
      std::string screen = machine::video::TextScreenUtf8(m);
      // The page must differ from the last one kept, or a further call before the page turns would
      // store it twice and press a key too many.
      if (!m.keyboard().HasWaitingKey() && screen.find("HIT ANY KEY") != std::string::npos &&
          (pages->empty() || pages->back() != screen)) {
        pages->push_back(screen);
        m.keyboard().PressKey(0x00, 0x1B);  // ESC only turns the page
      }
    }
  } pager;
  pager.f = &f;
  pager.pages = &pages;
  f.machine().Attach(&pager);
  HelpScreen(p);
  f.machine().Detach(&pager);
  return pages;
}

TEST(HelpScreenTest, FourPagesOfThirteenLinesAndTheScreenComesBack) {
  InputFixture f;
  program::Program& p = f.Ready();
  std::vector<uint8_t> before = TextVram(f);
  std::vector<std::string> pages = Pages(f, p);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_NE(pages[0].find("カーソル移動"), std::string::npos);
  EXPECT_NE(pages[0].find("RETURN          ディレクトリ移動"), std::string::npos);  // line 13
  EXPECT_EQ(pages[0].find("曲演奏"), std::string::npos);                            // line 14
  EXPECT_NE(pages[1].find("RETURN          曲演奏"), std::string::npos);
  EXPECT_NE(pages[1].find("f･10            ドライブ選択"), std::string::npos);  // line 26
  EXPECT_EQ(pages[1].find("f･11"), std::string::npos);
  EXPECT_NE(pages[2].find("f･13            演奏デバイス選択"), std::string::npos);  // line 29
  EXPECT_NE(pages[2].find("ZADO.MDV新規作成"), std::string::npos);                  // line 37
  EXPECT_NE(pages[3].find("HELP            この表示"), std::string::npos);          // line 49
  EXPECT_NE(pages[0].find("¥               ホームディレクトリへ移動"), std::string::npos);
  EXPECT_EQ(TextVram(f), before);
}

TEST(HelpScreenTest, ThePromptBlinksInReverseWhiteAtWindowColumn20) {
  InputFixture f;
  program::Program& p = f.Ready();
  struct Check : machine::Serviced {
    InputFixture* f;
    uint8_t attr = 0;
    std::string text;
    void TakeInput() override {
      if (f->machine().keyboard().HasWaitingKey()) return;
      // Both positions count from 1: 16 + 20 - 1 = 35 and 6 + 14 - 1 = 19.
      text = f->TextAt(35, 19, 11);  // window (16, 6): column 20, row 14
      // The attribute is kept only when the prompt is really there; otherwise it stays 0 and the
      // check at the end fails.
      if (text == "HIT ANY KEY") attr = f->AttrAt(35, 19);
      f->machine().keyboard().PressKey(0x00, 0x20);
    }
  } check;
  check.f = &f;
  f.machine().Attach(&check);
  HelpScreen(p);
  f.machine().Detach(&check);
  EXPECT_EQ(check.attr, 0xE7);  // white, reversed, blinking
}

TEST(HelpScreenTest, NoMemoryForTheBoxEndsWithExitCode5) {
  InputFixture f;
  // A DOS paragraph is 16 bytes, so this leaves an arena of 128 bytes. It is set before Ready asks
  // for the program.
  f.config.dos.arenaParagraphs = 8;
  program::Program& p = f.Ready(0);
  EXPECT_EQ(f.ExitStatusOf([&] { HelpScreen(p); }), 5);
  EXPECT_NE(machine::video::TextScreenUtf8(f.machine()).find("malloc error"), std::string::npos);
}

}  // namespace
}  // namespace zovi::input
