#include "host/tty/terminal_title.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>

namespace zovi::host::tty {
namespace {

const char* Capability(const char* name) {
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
  bool xterm = tigetflag("XT") > 0 || (term && std::strncmp(term, "xterm", 5) == 0);
  return TitleStringsFor(Capability("tsl"), Capability("fsl"), xterm);
}

}  // namespace zovi::host::tty
