// zovi in a real terminal: the jukebox drawn, a song played, and the terminal as it was
// whichever way zovi ends.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace zovi::host::tty {
namespace {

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

// How a signal ends zovi in the terminal: SIGINT is ESC, as Ctrl+C is; SIGTERM and SIGHUP
// go through zovi's own shutdown to 128 + the signal; a crash signal ends it as it would
// have ended it without zovi.
struct SignalEnd {
  const char* sig;
  const char* status;  // null: any but 0
  bool shutDown;       // the program's shutdown ran: its final message follows the screen
};
// An AddressSanitizer build handles the crash signals itself, before any program handler.
constexpr SignalEnd kSignalEnds[] = {
    {"TERM", "143\n", true},  {"INT", "0\n", true},     {"HUP", "129\n", true},
#if !defined(__SANITIZE_ADDRESS__)
    {"SEGV", nullptr, false}, {"ABRT", nullptr, false},
#endif
};

// Whatever signal ends zovi while it shows the screen, the terminal is left in its normal mode.
TEST_F(TmuxRun, ASignalEndsZoviByItsRuleAndRestoresTheTerminal) {
  fs::path zovi = BuildDir() / "zovi";
  ASSERT_TRUE(fs::exists(zovi)) << zovi;
  for (const SignalEnd& end : kSignalEnds) {
    const char* sig = end.sig;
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
    if (end.status) {
      EXPECT_EQ(ReadFile(dir / "status"), end.status);
    } else {
      EXPECT_NE(ReadFile(dir / "status"), "0\n");  // ended by the signal, not by itself
    }
    if (end.shutDown) {
      EXPECT_TRUE(PaneShows({"since mxdrv residented :-)"})) << Pane();
    }
    EXPECT_EQ(Shell(tmux + " display-message -p -t zovi '#{alternate_on}'").output, "0\n");
  }
}

}  // namespace
}  // namespace zovi::host::tty
