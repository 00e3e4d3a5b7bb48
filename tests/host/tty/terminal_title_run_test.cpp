// zovi on a terminal of the test's own (a pseudo-terminal): the title it sends while a song
// plays, read from the bytes it writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/mdx_builder.h"
#include "support/temp_folder.h"
#include "tmux_session.h"

namespace zovi::host::tty {
namespace {

// Everything zovi wrote until `done` holds for it or `seconds` have passed.
template <class Done>
std::string ReadUntil(int fd, Done done, int seconds) {
  std::string out;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done(out) && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, size_t(n));
  }
  return out;
}

// The text of the last OSC 2 title in `out` that names a song; empty when there is none.
std::string SongTitle(const std::string& out) {
  const std::string start = "\x1b]2;zovi - ";
  size_t at = out.rfind(start);
  if (at == std::string::npos) return "";
  size_t end = out.find('\a', at);
  return end == std::string::npos ? "" : out.substr(at + 4, end - at - 4);
}

TEST(TerminalTitleRunTest, ASongsEscapesNeverReachTheTerminalsTitle) {
  const zovi::testing::TempFolder folder("zovi-terminal-title");
  const fs::path& dir = folder.path();
  zovi::testing::MdxSong song;
  song.title = "\x1b[32mGreen\x1b[m\ttitle";
  song.tracks[0] = std::vector<uint8_t>(8, 0x7F);  // rests of 128 ticks: some seconds
  song.tracks[0].insert(song.tracks[0].end(), {0xF1, 0x00});
  std::ofstream(dir / "GREEN.MDX", std::ios::binary) << zovi::testing::BuildMdx(song);
  const std::string zovi = (BuildDir() / "zovi").string();
  ASSERT_TRUE(fs::exists(zovi)) << zovi;

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TMUX"})
      unsetenv(name);
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("ZOVI_VIDEO", "tty", 1);
    setenv("ZOVI_AUDIO", "none", 1);
    execl(zovi.c_str(), "zovi", "GREEN.MDX", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out = ReadUntil(
      master, [](const std::string& s) { return !SongTitle(s).empty(); }, 20);
  kill(pid, SIGTERM);
  ReadUntil(
      master, [](const std::string&) { return false; }, 1);  // let it restore the terminal
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);

  // The time played, on the wall clock, and the song's length.
  EXPECT_THAT(SongTitle(out), ::testing::MatchesRegex("zovi - Green title \\(GREEN\\.MDX\\) "
                                                      "0:0[0-9] / 0:14"));
}

}  // namespace
}  // namespace zovi::host::tty
