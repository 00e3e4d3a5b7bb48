// A song's title is shown inside the title window only: its colours are kept, nothing in it
// clears, moves the cursor or writes elsewhere on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "machine/bios/keyboard.h"
#include "machine/machine.h"
#include "machine/serviced.h"
#include "support/mdx_builder.h"
#include "support/program_fixture.h"

namespace zovi::display {
namespace {

using testing::ProgramFixture;

// Every cell of the text screen: its ANK text and attribute, row by row.
struct Screen {
  std::vector<std::string> rows;
  std::vector<std::vector<uint8_t>> attrs;
};

// Waits until the title window shows `mark` and a while longer (or gives up waiting), takes
// the screen, then presses ESC.
class ScreenTaker : public machine::Serviced {
 public:
  ScreenTaker(ProgramFixture& f, std::string mark) : f_(f), mark_(std::move(mark)) {
    f_.machine().Attach(this);
  }
  ~ScreenTaker() override { f_.machine().Detach(this); }

  void TakeInput() override {
    if (taken_) return;
    if (f_.TextAt(50, 13, int(mark_.size())) == mark_) ++passesShown_;
    if (passesShown_ < kPassesAfter && ++passes_ < kPatience) return;
    for (int row = 1; row <= 25; ++row) {
      screen.rows.push_back(f_.TextAt(1, row, 80));
      screen.attrs.emplace_back();
      for (int col = 1; col <= 80; ++col) screen.attrs.back().push_back(f_.AttrAt(col, row));
    }
    taken_ = true;
    f_.machine().keyboard().PressKey(0x00, 0x1B);
  }

  Screen screen;

 private:
  static constexpr int kPassesAfter = 300;
  static constexpr int kPatience = 20000;  // a title that never shows: the screen as it is
  ProgramFixture& f_;
  std::string mark_;
  int passesShown_ = 0;
  int passes_ = 0;
  bool taken_ = false;
};

// The program started on a folder of two songs with the first one playing, its title `title`.
Screen ScreenWithTitle(const std::string& title) {
  ProgramFixture f;
  testing::MdxSong song;
  song.title = title;
  song.tracks[0] = {0xB6, 0x60, 0x7F};
  f.WriteFile("SONGS/FIRST.MDX", testing::BuildMdx(song));
  f.WriteFile("SONGS/SECOND.MDX", testing::BuildMdx(testing::MdxSong{}));
  f.config.dos.startDirectory = (f.root() / "SONGS").string();
  ScreenTaker taker(f, "Red");
  platform::Platform platform{&f.machine()};
  std::vector<std::string> args = {"zovi", "FIRST.MDX"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  EXPECT_EQ(f.ExitStatusOf([&] { app::ProgramMain(platform, int(args.size()), argv.data()); }), 0);
  return taker.screen;
}

TEST(TitleEscapesTest, OnlyColoursOfATitleReachTheScreenAndOnlyInsideItsWindow) {
  // What a harmless title with the same colours shows.
  const Screen plain = ScreenWithTitle("\x1b[31mRedSong\x1b[0m Blue End");
  ASSERT_EQ(plain.rows.size(), 25u) << "the title never showed";
  ASSERT_NE(plain.rows[0].find_first_not_of(' '), std::string::npos) << "no header";
  ASSERT_NE(plain.rows[17].find("FIRST"), std::string::npos) << plain.rows[17];
  EXPECT_EQ(plain.attrs[12][49], 0x41);  // "R" in red
  EXPECT_EQ(plain.attrs[12][57], 0xE1);  // " Blue" in the normal attribute

  struct Case {
    const char* what;
    std::string title;
  };
  const Case cases[] = {
      {"erase the screen", "\x1b[31mRed\x1b[2JSong\x1b[0m Blue End"},
      {"cursor to the top left", "\x1b[31mRed\x1b[1;1HSong\x1b[H\x1b[0m Blue End"},
      {"clear with ESC *", "\x1b[31mRed\x1b*Song\x1b[0m Blue End"},
      {"cursor by row and column", "\x1b[31mRed\x1b=!!Song\x1b[0m Blue End"},
      {"erase rows and lines", "\x1b[31mRed\x1b[J\x1b[2KSong\x1b[5M\x1b[0m Blue\x1b[3L End"},
      {"cursor steps and home", "\x1b[31mRed\x1b[5A\x1b[20DSong\x1e\x0b\x08\x1b[0m Blue End"},
      {"scrolling, modes, the cursor kept",
       "\x1b[31mRed\x1b"
       "DSong\x1b"
       "M\x1b)3\x1b[s\x1b[0m Blue End"},
      {"the function-key row and line modes", "\x1b[31mRed\x1b[>1h\x1b[>3hSong\x1b[0m Blue End"},
      {"a second line", "\x1b[31mRedSong\x1b[0m Blue End\r\n\x1b[2J\x1b[1;1HLine two"},
      {"a sequence the title ends in", "\x1b[31mRedSong\x1b[0m Blue End\x1b[2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Screen shown = ScreenWithTitle(c.title);
    ASSERT_EQ(shown.rows.size(), 25u) << "the title never showed";
    for (size_t row = 0; row < plain.rows.size(); ++row) {
      SCOPED_TRACE(row + 1);
      EXPECT_EQ(shown.rows[row], plain.rows[row]);
      EXPECT_EQ(shown.attrs[row], plain.attrs[row]);
    }
  }
}

}  // namespace
}  // namespace zovi::display
