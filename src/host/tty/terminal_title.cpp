/*
 * Picks the strings that go round a terminal title for the terminal curses has set up: the
 * terminfo status-line pair first, OSC 2 as the fallback.
 */
#include "host/tty/terminal_title.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace zovi::host::tty {
namespace {

const char* Capability(const char* name) {
  // tigetstr answers null for an absent string and -1 for a name that is no string capability;
  // both become null.
  char* s = tigetstr(name);
  return s && s != reinterpret_cast<char*>(-1) ? s : nullptr;
}

}  // namespace

TitleStrings TitleStringsFor(const char* tsl, const char* fsl, bool xtermLike) {
  if (tsl && fsl && *tsl) return {tsl, fsl};
  if (xtermLike) return {"\x1b]2;", "\a"};
  return {};
}

TitleStrings CurrentTitleStrings() {
  const char* term = std::getenv("TERM");
  bool xterm = tigetflag("XT") > 0;
  for (const char* like : {"xterm", "tmux", "screen"})
    if (term && std::strncmp(term, like, std::strlen(like)) == 0) xterm = true;
  return TitleStringsFor(Capability("tsl"), Capability("fsl"), xterm);
}

}  // namespace zovi::host::tty
