/*
 * Runs scripts against a machine on the virtual clock while the test stands in for the program.
 * Begin services the machine once so the script starts at time 0; after that, keyboard polls
 * through the platform carry time and the script forward. Keys, shift state and mouse are read
 * back through the platform or the machine. A run ends when ProcessExit is thrown out of a poll or
 * a service, with the reason written to err.
 */
#include "host/script.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/bios/keyboard.h"
#include "machine/console/console.h"
#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "machine/process_exit.h"
#include "machine/video/text_dump.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace zovi::host {
namespace {

using machine::MsToSamples;
namespace fs = std::filesystem;

// A machine on the virtual clock with a script attached; the test plays the program, polling
// the keyboard through the platform as the program's main loop does.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // The ASSERT leaves only this function, so after a parse error the test goes on without a new
  // runner. On a second Start the new runner is built before the old one is destroyed.
  void Start(std::string_view text, ScriptHooks hooks = {}) {
    ParsedScript parsed = ParseScript(text, "s.txt");
    ASSERT_EQ(parsed.error, "");
    runner = std::make_unique<ScriptRunner>(m, parsed.commands, "s.txt", hooks, err);
  }
  // Starts the script at machine time 0.
  void Begin(std::string_view text) {
    Start(text);
    // Comes before the clock has moved, so a leading wait counts from zero: after wait 100 the key
    // is due at exactly 100 ms.
    m.Service();
  }

  // Polls until a key arrives; nullopt after `limit` empty polls.
  std::optional<uint16_t> NextKey(int limit = 5000) {
    // A poll returns 0 for no key, so zero can never be a key word here. ProcessExit is not caught
    // and would fail the test.
    for (int i = 0; i < limit; ++i)
      if (uint16_t key = platform::KbdPollKey(p)) return key;
    return std::nullopt;
  }

  // Polls until the run ends; its exit status, or -1.
  int RunToEnd(int limit = 100000) {
    // The end of a run arrives as an exception from the poll; -1 means that the limit ran out
    // first.
    try {
      for (int i = 0; i < limit; ++i) platform::KbdPollKey(p);
    } catch (const machine::ProcessExit& e) {
      return e.status;
    }
    return -1;
  }

  // Multiplies before dividing to keep the precision; the division truncates to whole
  // milliseconds.
  uint64_t NowMs() { return m.clock().Now() * 1000 / machine::kSampleRate; }

  // Process id and test name are part of the path, so tests running side by side do not share
  // files. The caller removes the directory.
  fs::path TempDir() {
    fs::path d = fs::temp_directory_path() /
                 ("zovi_script_test_" + std::to_string(getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(d);
    return d;
  }

  // Declaration order matters: members are destroyed in reverse, so the runner goes before the
  // machine and the stream it was given.
  machine::Machine m;
  platform::Platform p{&m};
  std::ostringstream err;
  std::unique_ptr<ScriptRunner> runner;
};

// A key word holds the scan code in the high byte and the character in the low one: 0x1D61 is key
// 0x1D with 'a'.
TEST_F(ScriptRunnerTest, WaitLetsMachineTimePassBeforeTheNextCommand) {
  Begin("wait 100\nkey A\nwait 250\nkey B\n");
  EXPECT_EQ(NextKey(), 0x1D61);
  EXPECT_EQ(NowMs(), 100u);
  uint64_t taken = NowMs();
  EXPECT_EQ(NextKey(), 0x2D62);
  // The second wait starts once the program has taken A and the hold has passed.
  EXPECT_EQ(NowMs(), taken + ScriptRunner::kHoldMs + 250);
}

// The shift state is read after the key has been taken, as a program does. The second key must
// therefore wait until the hold of the first is over, or CTRL would mix with SHIFT.
TEST_F(ScriptRunnerTest, ModifiersStayDownUntilTheProgramHasHandledTheKey) {
  Begin("key SHIFT+RETURN\nkey CTRL+F10\n");
  EXPECT_EQ(NextKey(), 0x1C0D);
  EXPECT_EQ(platform::KbdShiftState(p), platform::KS_SHIFT);  // read while handling it
  EXPECT_EQ(NextKey(), 0x9B00);
  EXPECT_EQ(platform::KbdShiftState(p), platform::KS_CTRL);
  // One poll more than the hold, so the release has surely been carried out.
  for (uint64_t i = 0; i <= ScriptRunner::kHoldMs; ++i) platform::KbdPollKey(p);
  EXPECT_EQ(platform::KbdShiftState(p), 0);
}

TEST_F(ScriptRunnerTest, TypeEntersEachCharacterInTurn) {
  // No service at time 0 is needed, as the polls themselves get the script going. The limit of 500
  // empty polls must run out before a used-up script ends the run, since NextKey lets that
  // exception through.
  Start("type Hi, 98!\n");
  std::string typed;
  while (std::optional<uint16_t> key = NextKey(500)) typed += char(*key & 0xFF);
  EXPECT_EQ(typed, "Hi, 98!");
}

TEST_F(ScriptRunnerTest, KeysTheProgramDoesNotTakeStillGoInAfterATimeout) {
  Begin("key A\nkey B\n");
  // Lets time pass as an idle program would, but takes no key. After the timeout B goes in behind
  // A, and both wait in order.
  for (int i = 0; i < int(ScriptRunner::kTakeTimeoutMs) + 5; ++i)
    m.keyboard().IdlePoll(), m.Service();
  EXPECT_EQ(m.keyboard().Take(), 0x1D61);
  EXPECT_EQ(m.keyboard().Take(), 0x2D62);
}

TEST_F(ScriptRunnerTest, DownHoldsAKeyUntilUp) {
  Begin("down GRPH\nkey Z\nwait 10\nup GRPH\n");
  EXPECT_EQ(NextKey(), 0x2980);  // GRPH+Z
  EXPECT_EQ(platform::KbdShiftState(p), platform::KS_GRPH);
  // Z is released after the hold and GRPH 10 ms later. This loop stops 5 ms after the hold,
  // between the two; the next ten polls pass the second release.
  for (uint64_t i = 0; i < ScriptRunner::kHoldMs + 5; ++i) platform::KbdPollKey(p);
  EXPECT_EQ(platform::KbdShiftState(p), platform::KS_GRPH);  // the key's own release kept it
  for (int i = 0; i < 10; ++i) platform::KbdPollKey(p);
  EXPECT_EQ(platform::KbdShiftState(p), 0);
}

TEST_F(ScriptRunnerTest, AClickHoldsTheButtonAtThePositionThenReleasesIt) {
  platform::MouseReset(p);
  Begin("mouse 100 50 left\nmouse 7 8\n");
  platform::KbdPollKey(p);
  platform::MouseSample s = platform::MouseRead(p);
  EXPECT_EQ(s.left, 1);
  EXPECT_EQ(s.right, 0);
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.y, 50);
  // Just long enough for the button to come up. The second mouse command has to wait its turn, or
  // the release would be seen at 7, 8.
  for (uint64_t i = 0; i < ScriptRunner::kClickMs; ++i) platform::KbdPollKey(p);
  s = platform::MouseRead(p);
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.x, 100);  // up where it went down
  for (uint64_t i = 0; i < ScriptRunner::kClickMs; ++i) platform::KbdPollKey(p);
  s = platform::MouseRead(p);
  EXPECT_EQ(s.x, 7);
  EXPECT_EQ(s.y, 8);
}

// Both commands act without delay, so a single service is enough to write the two files.
TEST_F(ScriptRunnerTest, TextAndShotWriteTheScreenToTheNamedFiles) {
  fs::path dir = TempDir();
  std::string text = (dir / "screen.txt").string(), shot = (dir / "screen.png").string();
  m.console().Write("zovi \x93\xFA\x96\x7B\r\n");
  Start("text " + text + "\nshot " + shot + "\n");
  m.Service();
  std::ifstream in(text, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), machine::TextScreenUtf8(m));
  // Five bytes of "zovi ", six for two kanji in UTF-8 and the line feed make 12. The line feed
  // follows directly, so the blanks that fill the screen row are not written.
  EXPECT_EQ(written.str().substr(0, 12), "zovi \xE6\x97\xA5\xE6\x9C\xAC\n");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 400u);
  // Only the header was read, so libpng's state has to be freed by hand; reading to the end would
  // have done it.
  png_image_free(&image);
  fs::remove_all(dir);
}

TEST_F(ScriptRunnerTest, AFileThatCannotBeWrittenEndsTheRunWithItsLine) {
  Start("wait 5\n\nshot /nonexistent-dir/a.png\n");
  EXPECT_EQ(RunToEnd(), kScriptFailedStatus);
  EXPECT_EQ(err.str(),
            "zovi: s.txt:3: cannot write /nonexistent-dir/a.png: "
            "No such file or directory\n");
  fs::path dir = TempDir();
  err.str("");
  Start("text " + dir.string() + "\n");  // a directory
  EXPECT_EQ(RunToEnd(), kScriptFailedStatus);
  // rfind from position 0 is a starts-with test. The system's reason at the end is left open.
  EXPECT_EQ(err.str().rfind("zovi: s.txt:1: cannot write " + dir.string() + ": ", 0), 0u);
  fs::remove_all(dir);
}

// The times add up: the hold after A, the wait of 300, then the idle time, which starts only when
// the last command is done.
TEST_F(ScriptRunnerTest, AUsedUpScriptEndsWith124OnceTheProgramWaitsForAKey) {
  Begin("key A\nwait 300\n");
  EXPECT_EQ(NextKey(), 0x1D61);
  uint64_t taken = NowMs();
  EXPECT_EQ(RunToEnd(), kScriptUsedUpStatus);
  EXPECT_EQ(NowMs(), taken + ScriptRunner::kHoldMs + 300 + ScriptRunner::kIdleMs);
  EXPECT_EQ(err.str(),
            "zovi: s.txt: the script is used up and the program waits for a key; "
            "ending the run with status 124\n");
}

// Only keyboard polls count as waiting for a key. The three seconds of plain services must not end
// the run, and the idle time is measured from the first poll after them.
TEST_F(ScriptRunnerTest, OtherWaitsAfterTheEndDoNotCountAsWaitingForAKey) {
  Begin("key ESC\n");
  EXPECT_EQ(NextKey(), 0x001B);
  // The program fades out for three seconds without polling the keyboard, then waits.
  for (int i = 0; i < 3000; ++i) {
    m.clock().AdvanceMs(1);
    EXPECT_NO_THROW(m.Service());
  }
  uint64_t fadeEnd = NowMs();
  EXPECT_EQ(RunToEnd(), kScriptUsedUpStatus);
  EXPECT_EQ(NowMs(), fadeEnd + ScriptRunner::kIdleMs);
}

// With no polls the idle rule cannot apply, so the overall limit ends the run. 70000 steps of
// 0.992 ms make 69440 ms, enough to pass it.
TEST_F(ScriptRunnerTest, ARunThatNeverPollsTheKeyboardEndsAMinuteAfterTheScript) {
  Begin("wait 10\n");
  int status = -1;
  try {
    for (int i = 0; i < 70000; ++i) {
      m.clock().AdvanceMs(1);
      m.Service();
    }
  } catch (const machine::ProcessExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, kScriptUsedUpStatus);
  // Steps of 62 samples stand for 0.992 ms, hence the slack.
  EXPECT_NEAR(double(NowMs()), double(10 + ScriptRunner::kUsedUpLimitMs), 1.0);
  EXPECT_EQ(err.str(),
            "zovi: s.txt: the script is used up and the run has gone on for a minute; "
            "ending the run with status 124\n");
}

TEST_F(ScriptRunnerTest, UnderTheWallClockAUsedUpScriptLetsTheRunGoOn) {
  machine::MachineConfig config;
  config.clock = machine::Clock::Mode::Wall;
  machine::Machine live(config);
  // With no commands the script is used up from the start, yet the services must not throw.
  ScriptRunner r(live, {}, "s.txt", {}, err);
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(live.Service());
  EXPECT_TRUE(r.usedUp());
}

TEST_F(ScriptRunnerTest, CommandsTheBuildCannotCarryOutAreRefusedBeforeTheRun) {
  ParsedScript s = ParseScript("wait 1\nkey A\nstate s.json\naudio a.wav\n", "s.txt");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(UnsupportedCommand(s.commands, {}, "s.txt"),
            "s.txt:3: state: the driver state is not available in this build");
  // A hook returns an empty string for success or the reason for failure. The first one succeeds
  // and lets the script go on; the second fails and ends the run with its own line number.
  ScriptHooks hooks;
  std::vector<std::string> calls;
  hooks.writeState = [&](const std::string& path) {
    calls.push_back("state " + path);
    return std::string();
  };
  hooks.startAudio = [&](const std::string& path) {
    calls.push_back("audio " + path);
    return std::string("disk full");
  };
  EXPECT_EQ(UnsupportedCommand(s.commands, hooks, "s.txt"), "");
  Start("state s.json\naudio a.wav\n", hooks);
  EXPECT_EQ(RunToEnd(), kScriptFailedStatus);
  EXPECT_EQ(calls, (std::vector<std::string>{"state s.json", "audio a.wav"}));
  EXPECT_EQ(err.str(), "zovi: s.txt:2: cannot write a.wav: disk full\n");
}

}  // namespace
}  // namespace zovi::host
