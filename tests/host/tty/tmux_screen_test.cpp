// What the terminal shows of the jukebox's screens, read back from tmux: the graphics that
// matter while a song plays, the boxes against the machine's own text screen, a terminal too
// small or unable to place its cursor, and Ctrl+C.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/tty/char_width.h"
#include "machine/chargen/utf8.h"
#include "tmux_session.h"

namespace zovi::host::tty {
namespace {

constexpr int kKeyboardRows[] = {4, 15};  // the device lines and the keyboards, columns 0-47
constexpr int kSpectrumRows[] = {0, 2};
constexpr int kGraphicsColumns = 48;

bool Red(uint32_t rgb) {
  return (rgb >> 16 & 0xFF) >= 0xC0 && (rgb >> 8 & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60;
}

// A cell showing red: in its ink, or behind it.
bool ShowsRed(const PaneCell& c) {
  return Red(c.bg) || (c.ch != U' ' && Red(c.fg));
}

bool RedIn(const PaneRows& rows, const int (&range)[2]) {
  for (int r = range[0]; r <= range[1] && r < int(rows.size()); ++r)
    for (int c = 0; c < kGraphicsColumns && c < int(rows[r].size()); ++c)
      if (ShowsRed(rows[r][c])) return true;
  return false;
}

std::string ZoviCommand(const std::string& env = "") {
  fs::path zovi = BuildDir() / "zovi";
  return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ZOVI_VIDEO=tty ZOVI_AUDIO=none "
         "LANG=C.UTF-8 " +
         env + " " + Quote(zovi.string());
}

TEST_F(TmuxRun, APlayingSongShowsLitKeysASpectrumBarAndTheDeviceLines) {
  MakeDemo();
  Start("cd " + Quote((dir / "demo").string()) + " && " + ZoviCommand() + "; exec sleep 30");
  ASSERT_TRUE(PaneShows({"-STATUS-", "FMDEMO"})) << Pane();
  EXPECT_EQ(PaneTitle(), "zovi");
  Keys("Right Right Right Enter");  // FMDEMO, whose eight parts play
  ASSERT_TRUE(PaneShows({"DEVICE=A", "OPM1", "DEVICE=H", "OPM8", "Morning Walk"})) << Pane();
  bool key = false, bar = false;
  Eventually([&] {
    PaneRows rows = PaneCells();
    key = key || RedIn(rows, kKeyboardRows);
    bar = bar || RedIn(rows, kSpectrumRows);
    return key && bar;
  });
  EXPECT_TRUE(key) << "no lit key on a keyboard row\n" << Pane();
  EXPECT_TRUE(bar) << "no spectrum bar\n" << Pane();
  const std::string name =
      "zovi - Morning Walk / \u671d\u306e\u6563\u6b69  (zovi demo: FM) (FMDEMO.MDX) ";
  const std::string title = PaneTitle();
  EXPECT_EQ(title.substr(0, name.size()), name);
  EXPECT_THAT(title.substr(std::min(name.size(), title.size())),
              ::testing::MatchesRegex("[0-9]+:[0-9][0-9] / [0-9]+:[0-9][0-9]"));
}

// --- The boxes against the machine's text screen ---

// Columns a character takes on the PC-98: one for ASCII, the half-width kana and ¥ ‾, two
// for the rest (kanji, kana, arrows, line drawing) in the screens compared here.
int Pc98Width(char32_t c) {
  return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c == 0xA5 || c == 0x203E ? 1 : 2;
}

bool LineDrawing(char32_t c) {
  return c >= 0x2500 && c <= 0x257F;
}

bool PlainLine(char32_t c) {
  return c == 0x2500 || c == 0x2501 || c == 0x2550;
}

// A row's characters by column, each wide character followed by a 0 for its second column.
std::vector<char32_t> ScreenColumns(const std::string& line) {
  std::vector<char32_t> cols;
  for (size_t i = 0; i < line.size();) {
    char32_t cp = NextCodePoint(line, i);
    cols.push_back(cp);
    if (Pc98Width(cp) == 2) cols.push_back(0);
  }
  return cols;
}

std::vector<char32_t> PaneColumns(const std::vector<PaneCell>& row) {
  std::vector<char32_t> cols;
  for (const PaneCell& c : row) cols.push_back(c.ch);
  return cols;
}

// What must agree between the two: the characters without spaces, a run of one line
// drawing character as one, and no line standing right after a corner (┏━ is how the
// terminal fills a corner's second column). A stale cell left by an earlier screen breaks it.
std::string Normal(const std::vector<char32_t>& cols, size_t from, size_t to) {
  std::u32string kept;
  for (size_t i = from; i < to && i < cols.size(); ++i) {
    char32_t c = cols[i];
    if (c == 0 || c == U' ') continue;
    if (!kept.empty() && LineDrawing(c) && kept.back() == c) continue;
    if (!kept.empty() && PlainLine(c) && LineDrawing(kept.back()) && !PlainLine(kept.back()))
      continue;
    kept.push_back(c);
  }
  std::string out;
  for (char32_t c : kept) machine::chargen::AppendUtf8(out, c);
  return out;
}

struct Region {
  int firstRow, lastRow;
  int firstColumn, lastColumn;  // -1: the span of line drawing characters on each row
};

// The rows of `region` that differ, as "row: machine | terminal".
std::string Differences(const std::vector<std::string>& screen, const PaneRows& pane,
                        const Region& region) {
  std::string diff;
  for (int r = region.firstRow; r <= region.lastRow; ++r) {
    if (r >= int(screen.size()) || r >= int(pane.size())) return "missing rows";
    std::vector<char32_t> w = ScreenColumns(screen[r]), t = PaneColumns(pane[r]);
    size_t from = size_t(region.firstColumn), to = size_t(region.lastColumn) + 1;
    if (region.firstColumn < 0) {
      from = w.size();
      to = 0;
      for (size_t i = 0; i < w.size(); ++i) {
        if (!LineDrawing(w[i])) continue;
        from = std::min(from, i);
        to = i + 2;
      }
      if (from >= to) continue;
    }
    std::string a = Normal(w, from, to), b = Normal(t, from, to);
    if (a != b) diff += std::to_string(r) + ": " + a + " | " + b + "\n";
  }
  return diff;
}

// The screens as the machine holds them: a scripted run without a front end, on the virtual
// clock, whose `text` command writes the text screen every front end draws from. Each dump is
// taken at a fixed machine time after the keys before it, so the run gives the same screens
// however busy the host is. `keys` ends the run itself.
std::vector<std::vector<std::string>> MachineScreens(const fs::path& dir, const std::string& keys,
                                                     int screens) {
  fs::path scriptFile = dir / "screens.txt";
  {
    std::ofstream out(scriptFile);
    out << "wait 300\n" << keys;
  }
  fs::path zovi = BuildDir() / "zovi";
  ShellResult r =
      Shell("cd " + Quote((dir / "demo").string()) +
            " && env ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT=" + Quote(scriptFile.string()) +
            " " + Quote(zovi.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<std::vector<std::string>> dumps;
  for (int i = 0; i < screens; ++i) {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(dir / ("screen" + std::to_string(i) + ".txt")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    dumps.push_back(lines);
  }
  return dumps;
}

// Polls the pane until every region agrees with `screen` or the patience runs out.
std::string PaneAgrees(const std::function<PaneRows()>& cells,
                       const std::vector<std::string>& screen,
                       std::initializer_list<Region> regions) {
  std::string diff;
  Eventually([&] {
    diff.clear();
    PaneRows pane = cells();
    for (const Region& region : regions) diff += Differences(screen, pane, region);
    return diff.empty();
  });
  return diff;
}

// Each key goes to the terminal once the screen has answered the one before, as a person
// types: an Esc with another key right behind it would reach zovi as Alt+key.
TEST_F(TmuxRun, TheHelpPagesAndTheDriveBoxLeaveNoStaleCell) {
  MakeDemo();
  auto text = [this](int n) {
    return "wait 100\ntext " + (dir / ("screen" + std::to_string(n) + ".txt")).string() + "\n";
  };
  std::string keys = "key HELP\n" + text(0);
  for (int page = 1; page < 4; ++page) keys += "key ESC\n" + text(page);
  keys += "key ESC\n" + text(4) + "key HOME\n" + text(5) + "key ESC\nwait 100\nkey ESC\n";
  std::vector<std::vector<std::string>> screens = MachineScreens(dir, keys, 6);
  ASSERT_EQ(screens.size(), 6u);

  Start("cd " + Quote((dir / "demo").string()) + " && " + ZoviCommand() + "; exec sleep 30");
  ASSERT_TRUE(PaneShows({"-STATUS-", "FMDEMO"})) << Pane();
  auto cells = [this] { return PaneCells(); };
  const Region help{4, 19, 14, 64};  // the box: rows 5-20, columns 15-65
  Keys("End");
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page + 1);
    if (page > 0) Keys("Escape");
    EXPECT_EQ(PaneAgrees(cells, screens[page], {help}), "") << Pane();
  }
  Keys("Escape");
  {
    // The status panel, under the box's right part; elsewhere the graphics show through.
    SCOPED_TRACE("the box closed");
    EXPECT_EQ(PaneAgrees(cells, screens[4], {{4, 15, 48, 64}}), "") << Pane();
  }
  Keys("Home");
  SCOPED_TRACE("drive box");
  EXPECT_EQ(PaneAgrees(cells, screens[5], {{5, 22, -1, -1}}), "") << Pane();
  Keys("Escape");
}

// --- The terminal itself ---

TEST_F(TmuxRun, ATerminalTooSmallIsToldSoAndTheScreenComesBackWhenItFits) {
  Start("cd " + Quote(dir.string()) + " && " + ZoviCommand() + "; exec sleep 30", 60, 20);
  ASSERT_TRUE(PaneShows({"zovi needs 80 x 25; this terminal is 60 x 20"})) << Pane();
  std::string pane = Pane();
  EXPECT_EQ(pane.find("-STATUS-"), std::string::npos);
  ASSERT_EQ(Shell(tmux + " resize-window -t zovi -x 80 -y 25").status, 0);
  EXPECT_TRUE(PaneShows({"-STATUS-", "A B C D E F G H P Q R S T U V W"})) << Pane();
  EXPECT_EQ(Pane().find("zovi needs"), std::string::npos);
}

// A notch of the wheel over the list moves its cursor a row, in either mouse encoding the
// terminal names: SGR (ESC [ < 65 ; x ; y M) and the older X10 bytes (ESC [ M, 32 + code).
TEST_F(TmuxRun, TheWheelMovesTheListsCursorARowPerNotch) {
  fs::create_directories(dir / "list");
  for (int i = 1; i <= 20; ++i) fs::create_directories(dir / "list" / ("D" + std::to_string(i)));
  struct Case {
    const char* term;
    const char *down, *up;  // wheel towards the user (a row down), away from the user
  } cases[] = {{"xterm-256color", "\x1b[<65;5;20M", "\x1b[<64;5;20M"},
               {"screen", "\x1b[Ma%4", "\x1b[M`%4"}};
  auto send = [&](std::string_view bytes) {  // as they are, past the shell and tmux's keys
    std::string hex = "-H";
    for (char b : bytes) {
      char byte[4];
      std::snprintf(byte, sizeof byte, " %02x", uint8_t(b));
      hex += byte;
    }
    Keys(hex);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    Start("cd " + Quote((dir / "list").string()) + " && " +
          ZoviCommand(std::string("TERM=") + c.term) + "; exec sleep 30");
    ASSERT_TRUE(PaneShows({"-STATUS-", ">UP_DIR<", ">D20"})) << Pane();
    // The first cell of list rows 1 and 2 (pane rows 17 and 18): entry 0, the cursor's, and
    // entry 8 below it.
    const uint32_t lit = PaneCells().at(17).at(1).bg;
    auto cursorInRow = [&](int row) {
      return Eventually([&] {
        PaneRows cells = PaneCells();
        return cells.size() > 18 && (cells[17][1].bg == lit) == (row == 1) &&
               (cells[18][1].bg == lit) == (row == 2);
      });
    };
    ASSERT_TRUE(cursorInRow(1));
    send(c.down);
    EXPECT_TRUE(cursorInRow(2)) << "the wheel turned down";
    send(c.up);
    EXPECT_TRUE(cursorInRow(1)) << "the wheel turned up";
    Shell(tmux + " kill-session -t zovi");
  }
}

TEST_F(TmuxRun, ATerminalThatCannotPlaceItsCursorIsRefusedBeforeAnythingIsDrawn) {
  fs::path zovi = BuildDir() / "zovi";
  Start("cd " + Quote(dir.string()) +
        " && env -u DISPLAY TERM=dumb ZOVI_VIDEO=tty ZOVI_AUDIO=none " + Quote(zovi.string()) +
        " 2> err; echo $? > status; exec sleep 30");
  ASSERT_TRUE(FileAppears(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "1\n");
  EXPECT_NE(ReadFile(dir / "err").find("the terminal \"dumb\" cannot move its cursor"),
            std::string::npos)
      << ReadFile(dir / "err");
  std::string pane = Pane();  // not a character of the program's screen
  EXPECT_EQ(pane.find_first_not_of(" \n"), std::string::npos) << pane;
}

TEST_F(TmuxRun, CtrlCEndsZoviThroughItsShutdownAndRestoresTheTerminal) {
  MakeDemo();
  fs::path demo = dir / "demo";
  Start("cd " + Quote(demo.string()) + " && stty -g > ../before && " + ZoviCommand() +
        "; echo $? > ../status; stty -g > ../after; pwd > ../pwd; exec sleep 30");
  ASSERT_TRUE(PaneShows({"-STATUS-", "FMDEMO"})) << Pane();
  Keys("Right Enter");  // into the folder MORE
  ASSERT_TRUE(PaneShows({"\u00A5DEMO\u00A5MORE"})) << Pane();
  Keys("C-c");
  ASSERT_TRUE(FileAppears(dir / "pwd")) << Pane();
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
  EXPECT_EQ(ReadFile(dir / "pwd"), fs::canonical(demo).string() + "\n");
  // The goodbye line comes from the program's shutdown, which restores the start folder.
  EXPECT_TRUE(PaneShows({"MDX has been buffering"})) << Pane();
  EXPECT_EQ(Shell(tmux + " display-message -p -t zovi '#{alternate_on}'").output, "0\n");
}

}  // namespace
}  // namespace zovi::host::tty
