// zovi in a real terminal: run under tmux on the demo songs, typed at with send-keys and
// read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace zovi::host::tty {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Result {
  int status = -1;
  std::string output;
};

Result Shell(const std::string& command) {
  Result r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int s = pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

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

// The programs are built beside the test programs' folder.
fs::path BuildDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// How long a poll waits for the pane. A sanitizer build without optimisation renders the chips
// near real time, so on a busy machine it can fall behind the wall clock for a while.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kPatience = std::chrono::seconds(45);
#else
constexpr auto kPatience = std::chrono::seconds(8);
#endif

class TmuxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("zovi-tmux-" + std::to_string(getpid()));
    fs::create_directories(dir);
    tmux = "tmux -f /dev/null -S " + Quote((dir / "socket").string());
    if (Shell("tmux -V").status != 0) GTEST_SKIP() << "tmux cannot run here (is it installed?)";
  }
  void TearDown() override {
    Shell(tmux + " kill-server");
    fs::remove_all(dir);
  }

  std::string Pane() { return Shell(tmux + " capture-pane -p -t zovi").output; }

  // Polls the pane until it holds every one of `texts` or the patience runs out.
  bool PaneShows(std::initializer_list<const char*> texts) {
    auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      std::string pane = Pane();
      bool all = true;
      for (const char* t : texts) all = all && pane.find(t) != std::string::npos;
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool FileAppears(const fs::path& p) {
    auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      if (fs::exists(p) && fs::file_size(p) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void Keys(const std::string& keys) {
    ASSERT_EQ(Shell(tmux + " send-keys -t zovi " + keys).status, 0);
  }

  fs::path dir;
  std::string tmux;
};

TEST_F(TmuxRun, DrawsTheJukeboxPlaysASongAndLeavesTheTerminalAsItWas) {
  fs::path zovi = BuildDir() / "zovi", mkdemo = BuildDir() / "zovi-mkdemo";
  ASSERT_TRUE(fs::exists(zovi)) << zovi;
  ASSERT_TRUE(fs::exists(mkdemo)) << mkdemo;
  ASSERT_EQ(Shell(Quote(mkdemo.string()) + " " + Quote((dir / "demo").string())).status, 0);
  // No display and a terminal: the terminal front end is the default.
  std::string script = "cd " + Quote((dir / "demo").string()) +
                       " && stty -g > ../before && "
                       "env -u ZOVI_VIDEO -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                       "ZOVI_AUDIO=none LANG=C.UTF-8 " +
                       Quote(zovi.string()) +
                       "; echo $? > ../status; stty -g > ../after; exec sleep 30";
  ASSERT_EQ(Shell(tmux + " new-session -d -s zovi -x 80 -y 25 " + Quote(script)).status, 0);

  ASSERT_TRUE(PaneShows({"-STATUS-", "BASE SPEED", "DRUMS", "FMDEMO", "PCM8DEMO"})) << Pane();
  ASSERT_TRUE(PaneShows({"A B C D E F G H P Q R S T U V W", "\u2580"})) << Pane();

  Keys("Right Right Right Enter");  // the cursor to FMDEMO, and play it
  ASSERT_TRUE(PaneShows({"Morning Walk", "\u671D\u306E\u6563\u6B69"})) << Pane();

  Keys("Escape");
  ASSERT_TRUE(FileAppears(dir / "status")) << Pane();
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  ASSERT_TRUE(FileAppears(dir / "after"));
  EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
  EXPECT_EQ(Shell(tmux + " display-message -p -t zovi '#{alternate_on}'").output, "0\n");
}

// An AddressSanitizer build handles the crash signals itself, before any program handler.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kSignals[] = {"TERM", "INT", "HUP"};
#else
constexpr const char* kSignals[] = {"TERM", "INT", "HUP", "SEGV", "ABRT"};
#endif

// A signal that ends zovi while it shows the screen leaves the terminal in its normal mode.
TEST_F(TmuxRun, ASignalEndingZoviRestoresTheTerminal) {
  fs::path zovi = BuildDir() / "zovi";
  ASSERT_TRUE(fs::exists(zovi)) << zovi;
  for (const char* sig : kSignals) {
    SCOPED_TRACE(sig);
    for (const char* f : {"pid", "status", "before", "after"}) fs::remove(dir / f);
    // The inner shell becomes zovi, so its process id is zovi's.
    std::string script = "cd " + Quote(dir.string()) +
                         " && stty -g > before; sh -c 'echo $$ > pid; exec env ZOVI_VIDEO=tty "
                         "ZOVI_AUDIO=none LANG=C.UTF-8 \"$0\"' " +
                         Quote(zovi.string()) +
                         "; echo $? > status; stty -g > after; exec sleep 30";
    // A server of its own for each signal: the last one may still be on its way out.
    Shell(tmux + " kill-server");
    tmux = "tmux -f /dev/null -S " + Quote((dir / (std::string("socket-") + sig)).string());
    ASSERT_EQ(Shell(tmux + " new-session -d -s zovi -x 80 -y 25 " + Quote(script)).status, 0);
    ASSERT_TRUE(PaneShows({"-STATUS-"})) << Pane();
    ASSERT_TRUE(FileAppears(dir / "pid"));
    ASSERT_EQ(
        Shell(std::string("kill -") + sig + " $(cat " + Quote((dir / "pid").string()) + ")").status,
        0);
    ASSERT_TRUE(FileAppears(dir / "after")) << Pane();
    EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
    EXPECT_NE(ReadFile(dir / "status"), "0\n");  // ended by the signal, not by itself
    EXPECT_EQ(Shell(tmux + " display-message -p -t zovi '#{alternate_on}'").output, "0\n");
  }
}

}  // namespace
}  // namespace zovi::host::tty
