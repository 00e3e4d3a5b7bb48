/*
 * Checks which escape strings TitleStringsFor picks to set a title, given the terminal's own pair
 * and whether it is xterm-like.
 */
#include "host/tty/terminal_title.h"

#include <gtest/gtest.h>

namespace zovi::host::tty {
namespace {

// "\x07" and "\a" are the same byte, so only `start` tells which source won. With neither source,
// both strings stay empty.
TEST(TerminalTitleTest, TheTerminalsOwnStatusLineStringsWinOverXtermsSequence) {
  const struct {
    const char* what;
    const char* tsl;
    const char* fsl;
    bool xterm;
    TitleStrings out;
  } cases[] = {
      {"status line strings", "\x1b]0;", "\x07", true, {"\x1b]0;", "\x07"}},
      {"xterm-like", nullptr, nullptr, true, {"\x1b]2;", "\a"}},
      {"an empty tsl is none", "", "\x07", true, {"\x1b]2;", "\a"}},
      {"no title", nullptr, nullptr, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TitleStrings t = TitleStringsFor(c.tsl, c.fsl, c.xterm);
    EXPECT_EQ(t.start, c.out.start);
    EXPECT_EQ(t.end, c.out.end);
  }
}

}  // namespace
}  // namespace zovi::host::tty
