#pragma once
// The terminal's title: the window title of an xterm-like terminal, the pane title of tmux.
//
// - A terminal takes a title when its description has the status-line strings (tsl, fsl)
//   or says it understands xterm's sequences (XT, or a TERM beginning with "xterm", "tmux"
//   or "screen": tmux takes OSC 2 as the pane's title); then the title is tsl text fsl, or
//   OSC 2 (ESC ] 2 ; text BEL).
// - The old title is pushed on the terminal's title stack at the start (CSI 22;2t) and
//   popped at the end (CSI 23;2t); a terminal without the stack ignores both.
// - The text must already be printable: no control characters (now_playing.h).
#include <string>

namespace zovi::host::tty {

struct TitleStrings {
  std::string start, end;  // around the text; empty: the terminal takes no title
};

// From the capabilities as the terminal library gives them (null when absent).
TitleStrings TitleStringsFor(const char* tsl, const char* fsl, bool xtermLike);
// The same for the terminal set up now (curses mode or setupterm).
TitleStrings CurrentTitleStrings();

inline constexpr const char kPushTitle[] = "\x1b[22;2t";
inline constexpr const char kPopTitle[] = "\x1b[23;2t";

}  // namespace zovi::host::tty
