#include "host/tty/terminal_guard.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>

namespace zovi::host::tty {
namespace {

constexpr std::array<int, 8> kSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                         SIGSEGV, SIGBUS,  SIGFPE, SIGABRT};

// The only mutable globals of the front end: a signal handler and an atexit function reach
// no object, so whether curses mode is on and the handlers that were there before ours live
// here. Written only on the main thread before the handlers can run.
volatile std::sig_atomic_t gCursesOn = 0;
bool gInstalled = false;
std::array<struct sigaction, kSignals.size()> gPrevious{};

void Restore() {
  if (!gCursesOn) return;
  gCursesOn = 0;
  ::endwin();
}

void OnSignal(int sig) {
  Restore();
  for (size_t i = 0; i < kSignals.size(); ++i)
    if (kSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
  std::raise(sig);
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

bool TerminalKnown(std::string& error) {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    const char* term = std::getenv("TERM");
    error = std::string("ZOVI_VIDEO=tty: the terminal \"") + (term ? term : "") +
            "\" is not known to the terminal library";
    return false;
  }
  del_curterm(cur_term);
  return true;
}

void GuardTerminal() {
  if (!gInstalled) Install();
  gCursesOn = 1;
}

void RestoreTerminal() {
  Restore();
}

}  // namespace zovi::host::tty
