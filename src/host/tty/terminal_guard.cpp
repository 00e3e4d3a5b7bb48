#include "host/tty/terminal_guard.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zovi::host::tty {
namespace {

// SIGINT, SIGTERM and SIGHUP end zovi through its own shutdown (host/stop_signals.h), which
// puts the terminal back as the front end goes.
constexpr std::array<int, 5> kSignals = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

// The only mutable globals of the front end: a signal handler and an atexit function reach
// no object, so whether curses mode is on, what puts the terminal back without curses, and
// the handlers that were there before ours live here. Written only on the main thread while
// curses mode is off.
volatile std::sig_atomic_t gCursesOn = 0;
bool gInstalled = false;
std::array<struct sigaction, kSignals.size()> gPrevious{};
struct termios gShellMode {};
bool gShellModeKnown = false;
std::array<char, 256> gLeaveBytes{};  // the terminal's own strings for leaving curses mode
size_t gLeaveLength = 0;
std::string gExtraLeave;  // written after them

void Restore() {
  if (!gCursesOn) return;
  gCursesOn = 0;
  ::endwin();
  if (gExtraLeave.empty()) return;
  std::fwrite(gExtraLeave.data(), 1, gExtraLeave.size(), stdout);
  std::fflush(stdout);
}

// Only async-signal-safe calls: the shell's terminal mode back, then the bytes that leave
// the alternate screen, show the cursor, reset the colours and stop mouse reports.
void RestoreFromSignal() {
  if (!gCursesOn) return;
  gCursesOn = 0;
  if (gShellModeKnown) tcsetattr(STDIN_FILENO, TCSANOW, &gShellMode);
  size_t left = gLeaveLength;
  const char* p = gLeaveBytes.data();
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, p, left);
    if (n <= 0) break;
    p += n;
    left -= size_t(n);
  }
}

void OnSignal(int sig) {
  RestoreFromSignal();
  for (size_t i = 0; i < kSignals.size(); ++i)
    if (kSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
  std::raise(sig);
}

void AddBytes(const char* s, size_t n) {
  if (gLeaveLength + n > gLeaveBytes.size()) return;
  std::memcpy(gLeaveBytes.data() + gLeaveLength, s, n);
  gLeaveLength += n;
}

void AddCapability(const char* name) {
  char* s = tigetstr(name);
  if (!s || s == reinterpret_cast<char*>(-1)) return;
  AddBytes(s, std::strlen(s));
}

// Mouse reports are switched on by private modes the terminal description does not name.
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

void NoteLeaveBytes() {
  gLeaveLength = 0;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) AddCapability(cap);
  char* mouse = tigetstr("kmous");
  if (mouse && mouse != reinterpret_cast<char*>(-1)) AddBytes(kMouseOff, sizeof kMouseOff - 1);
  AddBytes(gExtraLeave.data(), gExtraLeave.size());
}

void Install() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &sa, &gPrevious[i]);
  std::atexit(Restore);
  gInstalled = true;
}

}  // namespace

bool TerminalUsable(std::string& error) {
  int status = 0;
  const char* env = std::getenv("TERM");
  std::string term = env ? env : "";
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = "ZOVI_VIDEO=tty: the terminal \"" + term + "\" is not known to the terminal library";
    return false;
  }
  char* cup = tigetstr("cup");
  bool addressable = cup && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable)
    error = "ZOVI_VIDEO=tty: the terminal \"" + term +
            "\" cannot move its cursor, which drawing the screen needs; run zovi in a terminal "
            "such as xterm, or with ZOVI_VIDEO=none";
  return addressable;
}

void AlsoOnRestore(const std::string& bytes) {
  gExtraLeave = bytes;
  NoteLeaveBytes();
}

void NoteShellMode() {
  gShellModeKnown = tcgetattr(STDIN_FILENO, &gShellMode) == 0;
}

void GuardTerminal() {
  if (!gInstalled) Install();
  NoteLeaveBytes();
  gCursesOn = 1;
}

void RestoreTerminal() {
  Restore();
}

}  // namespace zovi::host::tty
