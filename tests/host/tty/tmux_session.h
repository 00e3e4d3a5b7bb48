#pragma once
// zovi in a real terminal: a tmux server of the test's own, a session typed at with
// send-keys and read back with capture-pane.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace zovi::host::tty {

namespace fs = std::filesystem;

struct ShellResult {
  int status = -1;
  std::string output;
};

ShellResult Shell(const std::string& command);
std::string Quote(const std::string& s);
std::string ReadFile(const fs::path& p);
// The next code point of UTF-8 `s` at `i`, which moves past it.
char32_t NextCodePoint(const std::string& s, size_t& i);
// Polls `done` until it holds or the patience for a terminal's answer runs out.
bool Eventually(const std::function<bool()>& done);
// The programs are built beside the test programs' folder.
fs::path BuildDir();

// A cell of the pane as capture-pane -e shows it.
struct PaneCell {
  char32_t ch = U' ';
  uint32_t fg = 0xFFFFFF, bg = 0;  // 0x00RRGGBB; the terminal's defaults as white on black
};
using PaneRows = std::vector<std::vector<PaneCell>>;
// Parses capture-pane -e -N output: characters and the SGR colours before them.
PaneRows ParsePane(const std::string& capture);

class TmuxRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts `command` in a new session `zovi` of `width` x `height`.
  void Start(const std::string& command, int width = 80, int height = 25);
  std::string Pane();
  PaneRows PaneCells();
  std::string PaneTitle();
  // Polls the pane until it holds every one of `texts` or the patience runs out.
  bool PaneShows(std::initializer_list<const char*> texts);
  bool FileAppears(const fs::path& p);
  void Keys(const std::string& keys);
  // The demo songs in dir/demo.
  void MakeDemo();

  fs::path dir;
  std::string tmux;
};

}  // namespace zovi::host::tty
