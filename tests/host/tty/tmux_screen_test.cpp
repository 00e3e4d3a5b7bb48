// What the terminal shows of the jukebox's screens, read back from tmux: the graphics that
// matter while a song plays, the boxes against the window's own text dump of them, a
// terminal too small or unable to place its cursor, and Ctrl+C.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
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
  for (int i = 0; i < 100 && !(key && bar); ++i) {
    PaneRows rows = PaneCells();
    key = key || RedIn(rows, kKeyboardRows);
    bar = bar || RedIn(rows, kSpectrumRows);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(key) << "no lit key on a keyboard row\n" << Pane();
  EXPECT_TRUE(bar) << "no spectrum bar\n" << Pane();
  EXPECT_EQ(PaneTitle(),
            "zovi - Morning Walk / \u671d\u306e\u6563\u6b69  (zovi demo: FM) (FMDEMO.MDX)");
}

// --- The boxes against the window's text dump ---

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
std::vector<char32_t> WindowColumns(const std::string& line) {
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

// The rows of `region` that differ, as "row: window | terminal".
std::string Differences(const std::vector<std::string>& window, const PaneRows& pane,
                        const Region& region) {
  std::string diff;
  for (int r = region.firstRow; r <= region.lastRow; ++r) {
    if (r >= int(window.size()) || r >= int(pane.size())) return "missing rows";
    std::vector<char32_t> w = WindowColumns(window[r]), t = PaneColumns(pane[r]);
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

// How long the window's run (on the wall clock) lets the program start, and then draw each
// screen.
constexpr int kStartMs = 800;
constexpr int kSettleMs = 500;

// The screens as the window shows them: a scripted run in SDL's offscreen window, whose
// `text` command writes the text screen. The offscreen driver's EGL libraries never free
// what they take, which a leak-checking build would count against the run.
std::vector<std::vector<std::string>> WindowDumps(const fs::path& dir, const std::string& keys,
                                                  int screens) {
  std::string script = "wait " + std::to_string(kStartMs) + "\n" + keys;
  fs::path scriptFile = dir / "window.txt";
  {
    std::ofstream out(scriptFile);
    out << script;
  }
  fs::path zovi = BuildDir() / "zovi";
  ShellResult r = Shell("cd " + Quote((dir / "demo").string()) +
                        " && env SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software "
                        "ASAN_OPTIONS=detect_leaks=0 ZOVI_VIDEO=sdl ZOVI_AUDIO=none ZOVI_SCRIPT=" +
                        Quote(scriptFile.string()) + " " + Quote(zovi.string()));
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

// Polls the pane until `region` agrees with `window` or the patience runs out.
std::string PaneAgrees(const std::function<PaneRows()>& cells,
                       const std::vector<std::string>& window, const Region& region) {
  std::string diff;
  for (int i = 0; i < 60; ++i) {
    diff = Differences(window, cells(), region);
    if (diff.empty()) return diff;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return diff;
}

TEST_F(TmuxRun, TheHelpPagesAndTheDriveBoxLeaveNoStaleCell) {
#if defined(__SANITIZE_ADDRESS__)
  // The window's run is timed on the wall clock; unoptimised and instrumented, it falls a
  // screen behind its script under any load, so the comparison says nothing there.
  GTEST_SKIP() << "the window's timed run is too slow in a sanitizer build";
#endif
  MakeDemo();
  auto text = [this](int n) {
    return "text " + (dir / ("screen" + std::to_string(n) + ".txt")).string() + "\n";
  };
  const std::string settle = "wait " + std::to_string(kSettleMs) + "\n";
  std::string keys = "key HELP\n" + settle + text(0);
  for (int page = 1; page < 4; ++page) keys += "key ESC\n" + settle + text(page);
  keys +=
      "key ESC\n" + settle + "key HOME\n" + settle + text(4) + "key ESC\n" + settle + "key ESC\n";
  std::vector<std::vector<std::string>> window = WindowDumps(dir, keys, 5);
  ASSERT_EQ(window.size(), 5u);

  Start("cd " + Quote((dir / "demo").string()) + " && " + ZoviCommand() + "; exec sleep 30");
  ASSERT_TRUE(PaneShows({"-STATUS-", "FMDEMO"})) << Pane();
  auto cells = [this] { return PaneCells(); };
  const Region help{4, 19, 14, 64};  // the box: rows 5-20, columns 15-65
  Keys("End");
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page + 1);
    if (page > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // one Esc at a time
      Keys("Escape");
    }
    EXPECT_EQ(PaneAgrees(cells, window[page], help), "") << Pane();
  }
  Keys("Escape");
  ASSERT_TRUE(PaneShows({"-STATUS-"})) << Pane();               // the box has gone
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // Esc and Home apart
  Keys("Home");
  SCOPED_TRACE("drive box");
  EXPECT_EQ(PaneAgrees(cells, window[4], Region{5, 22, -1, -1}), "") << Pane();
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
  ASSERT_TRUE(PaneShows({"DIR[A:"})) << Pane();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
