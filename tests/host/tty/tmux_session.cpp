/*
 * Drives a tmux server through shell commands and turns what its pane shows into text or coloured
 * cells that tests can compare. The fixture's helpers put `tmux`, the command prefix that SetUp
 * builds, in front of a subcommand and hand it to Shell; a colour capture then goes through
 * ParsePane, which keeps a pen that Sgr updates. The program in the pane runs at its own pace, so
 * what it shows or writes is awaited by polling with Eventually.
 */
#include "tmux_session.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/tty/char_width.h"

namespace zovi::host::tty {
namespace {

using Clock = std::chrono::steady_clock;

// How long a poll waits for the pane. A sanitizer build without optimisation renders the chips
// near real time, so on a busy machine it can fall behind the wall clock for a while.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kPatience = std::chrono::seconds(45);
#else
constexpr auto kPatience = std::chrono::seconds(8);
#endif

// The RGB of a palette entry: 16 fixed colours, a 6 x 6 x 6 cube, then a grey ramp. Entry 196 is
// 180 in the cube, so levels 5, 0, 0 and 0xFF0000; entry 244 is grey 8 + 10 * 12 = 128, 0x808080.
uint32_t Xterm256(int n) {
  static constexpr uint32_t kBasic[16] = {
      0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
      0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  if (n < 16) return kBasic[n];
  if (n < 232) {
    n -= 16;
    return uint32_t(kLevels[n / 36] << 16 | kLevels[n / 6 % 6] << 8 | kLevels[n % 6]);
  }
  uint32_t g = uint32_t(8 + 10 * (n - 232));
  return g << 16 | g << 8 | g;
}

// Applies the parameters of one SGR sequence.
void Sgr(const std::vector<int>& ps, PaneCell& pen) {
  for (size_t k = 0; k < ps.size(); ++k) {
    int p = ps[k];
    if (p == 0) pen = PaneCell{};
    if (p >= 30 && p <= 37) pen.fg = Xterm256(p - 30);
    if (p >= 40 && p <= 47) pen.bg = Xterm256(p - 40);
    if (p >= 90 && p <= 97) pen.fg = Xterm256(p - 90 + 8);
    if (p >= 100 && p <= 107) pen.bg = Xterm256(p - 100 + 8);
    if (p == 39) pen.fg = PaneCell{}.fg;
    if (p == 49) pen.bg = PaneCell{}.bg;
    // The colour's own parameters are skipped once used: in 38;5;31 the 31 is a palette entry and
    // must not be read again as a red foreground.
    if ((p == 38 || p == 48) && k + 2 < ps.size()) {
      uint32_t c = 0;
      if (ps[k + 1] == 5) {
        c = Xterm256(ps[k + 2]);
        k += 2;
      } else if (ps[k + 1] == 2 && k + 4 < ps.size()) {
        c = uint32_t(ps[k + 2] << 16 | ps[k + 3] << 8 | ps[k + 4]);
        k += 4;
      }
      (p == 38 ? pen.fg : pen.bg) = c;
    }
  }
}

}  // namespace

// Needs i < s.size(). The lead byte gives the number of bytes that follow and the mask for its own
// bits: 0xE6 has two more and keeps its low four. A sequence cut off by the end of `s` yields the
// bits read so far.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = s[i++];
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = more ? c & (0x3F >> more) : c;
  while (more-- > 0 && i < s.size()) cp = cp << 6 | (s[i++] & 0x3F);
  return cp;
}

ShellResult Shell(const std::string& command) {
  ShellResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int s = pclose(p);
  // Stays -1 when the command's shell was ended by a signal or could not be started, so a
  // comparison with 0 fails then too.
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

// Inside single quotes the shell leaves everything as it is but the quote itself, which has to
// close, be escaped and reopen: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Eventually(const std::function<bool()>& done) {
  auto until = Clock::now() + kPatience;
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

fs::path BuildDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

PaneRows ParsePane(const std::string& capture) {
  PaneRows rows(1);
  PaneCell pen;  // capture-pane carries the colours on from line to line
  for (size_t i = 0; i < capture.size();) {
    if (capture[i] == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (capture[i] == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      // The first of these letters ends the sequence; only 'm' changes the pen, the others are
      // skipped. A sequence without an end stops the parse.
      size_t end = capture.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<int> ps;
        std::stringstream in(capture.substr(i + 2, end - i - 2));
        std::string part;
        while (std::getline(in, part, ';')) ps.push_back(part.empty() ? 0 : std::stoi(part));
        if (ps.empty()) ps.push_back(0);
        Sgr(ps, pen);
      }
      i = end + 1;
      continue;
    }
    PaneCell cell = pen;
    cell.ch = NextCodePoint(capture, i);
    rows.back().push_back(cell);
    // The empty second cell keeps a cell's index in its row equal to its screen column.
    if (TerminalWide(cell.ch)) rows.back().push_back(PaneCell{0, cell.fg, cell.bg});
  }
  return rows;
}

void TmuxRun::SetUp() {
  // The process id keeps test programs running at the same time off each other's folder and
  // socket.
  dir = fs::temp_directory_path() / ("zovi-tmux-" + std::to_string(getpid()));
  fs::create_directories(dir);
  tmux = "tmux -f /dev/null -S " + Quote((dir / "socket").string());
  if (Shell("tmux -V").status != 0) GTEST_SKIP() << "tmux cannot run here (is it installed?)";
}

void TmuxRun::TearDown() {
  // The server goes first, while the socket that reaches it still exists in `dir`.
  Shell(tmux + " kill-server");
  fs::remove_all(dir);
}

void TmuxRun::Start(const std::string& command, int width, int height) {
  ASSERT_EQ(Shell(tmux + " new-session -d -s zovi -x " + std::to_string(width) + " -y " +
                  std::to_string(height) + " " + Quote(command))
                .status,
            0);
}

std::string TmuxRun::Pane() {
  return Shell(tmux + " capture-pane -p -t zovi").output;
}

PaneRows TmuxRun::PaneCells() {
  // -N keeps the spaces at the ends of lines, whose background colours count as cells too.
  return ParsePane(Shell(tmux + " capture-pane -e -N -p -t zovi").output);
}

std::string TmuxRun::PaneTitle() {
  std::string t = Shell(tmux + " display-message -p -t zovi '#{pane_title}'").output;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

bool TmuxRun::PaneShows(std::initializer_list<const char*> texts) {
  return Eventually([&] {
    std::string pane = Pane();
    bool all = true;
    for (const char* t : texts) all = all && pane.find(t) != std::string::npos;
    return all;
  });
}

bool TmuxRun::FileAppears(const fs::path& p) {
  // A shell redirection creates the file before the command writes to it, so existence alone would
  // be too early.
  return Eventually([&] { return fs::exists(p) && fs::file_size(p) > 0; });
}

void TmuxRun::Keys(const std::string& keys) {
  // Left unquoted so that the shell splits "Right Enter" into two keys.
  ASSERT_EQ(Shell(tmux + " send-keys -t zovi " + keys).status, 0);
}

void TmuxRun::MakeDemo() {
  fs::path mkdemo = BuildDir() / "zovi-mkdemo";
  ASSERT_TRUE(fs::exists(mkdemo)) << mkdemo;
  ASSERT_EQ(Shell(Quote(mkdemo.string()) + " " + Quote((dir / "demo").string())).status, 0);
}

}  // namespace zovi::host::tty
