/*
 * Calls Boot with small programs given as lambdas, or with the demo screen, and checks the exit
 * status, the printed text and the files that a script leaves. The fixture stands in for the
 * process around it: a test fills the env map, calls Run, then reads the out and err streams.
 * Those streams keep their text from one Run to the next, so a test that compares them after
 * several runs clears them in between. Signals and SDL's driver variable belong to the real
 * process, so the tests that use them check or restore them afterwards, and the unusable working
 * directory is tried in a forked child.
 */
#include "host/boot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "demo_screen.h"
#include "host/script.h"
#include "machine/machine.h"
#include "machine/process_exit.h"
#include "machine/sound/sound_system.h"
#include "platform/keyboard.h"

namespace zovi::host {
namespace {

namespace fs = std::filesystem;

// GoogleTest makes a new object for each test, so changes to env and text in the streams do not
// carry over to the next one.
class BootTest : public ::testing::Test {
 protected:
  // argv points into the strings of args, which is taken by value and so lives until Boot returns.
  // The program's name comes first, as in a real argument list.
  int Run(const ProgramEntry& program, std::vector<std::string> args = {}) {
    std::vector<char*> argv{const_cast<char*>("zovi")};
    for (std::string& a : args) argv.push_back(a.data());
    return Boot(int(argv.size()), argv.data(), Env(), program, out, err);
  }

  // Works like getenv on the map: null for an unset name, which is not the same as a name set to
  // an empty value. The pointer leads into the map, so it holds only while that entry is
  // unchanged.
  EnvLookup Env() {
    return [this](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
  }

  // Named after the running test, so that different tests do not share files. It can be called
  // repeatedly: the folder is made if it is not there yet.
  fs::path Dir() {
    fs::path d = fs::temp_directory_path() /
                 ("zovi_boot_test_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(d);
    return d;
  }

  // A second call in the same test overwrites the first script. The temporary stream closes at the
  // end of its statement, so the text is in the file before the path is returned.
  std::string Script(const std::string& text) {
    fs::path path = Dir() / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }

  // A file that cannot be opened reads as an empty string, so a missing output shows up as a
  // failed check on its contents.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void TearDown() override { fs::remove_all(Dir()); }

  // By default a run opens no window and plays no sound. Tests replace or erase these entries
  // before calling Run.
  std::map<std::string, std::string> env{{"ZOVI_VIDEO", "none"}, {"ZOVI_AUDIO", "none"}};
  std::ostringstream out, err;
};

TEST_F(BootTest, TheProgramsExitStatusIsTheHostsWhetherReturnedOrThrown) {
  EXPECT_EQ(Run([](platform::Platform&, int, char**) { return 3; }), 3);
  EXPECT_EQ(Run([](platform::Platform&, int, char**) -> int { throw machine::ProcessExit{7}; }), 7);
}

TEST_F(BootTest, ABadSettingStopsBeforeTheProgramWithOneLine) {
  env["ZOVI_SCALE"] = "9";
  bool ran = false;
  // The comma expression notes the call and returns 0, so a program that did run would also be
  // seen in the status, which has to be 1.
  EXPECT_EQ(Run([&](platform::Platform&, int, char**) { return ran = true, 0; }), 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(err.str(), "zovi: ZOVI_SCALE must be a whole number from 1 to 6, not \"9\"\n");
}

// A chain of folders below `top` whose path is longer than PATH_MAX, made and removed by
// descriptor, as no path can name its bottom.
class DeepFolders {
 public:
  // Each level adds a 200-byte name and a slash: 24 x 201 = 4824 bytes, more than Linux's PATH_MAX
  // of 4096, while each name stays within the usual limit of 255.
  static constexpr int kLevels = 24;
  // Each folder is made and opened relative to its parent's descriptor, and the parent is then
  // closed, so one descriptor remains. If a step fails the loop ends with -1, which bottom() hands
  // to the test.
  explicit DeepFolders(const fs::path& top) : top_(top) {
    const std::string name(200, 'd');
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kLevels && fd >= 0; ++i) {
      int next = mkdirat(fd, name.c_str(), 0700) == 0
                     ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY)
                     : -1;
      close(fd);
      fd = next;
    }
    bottom_ = fd;
  }
  ~DeepFolders() {
    if (bottom_ >= 0) close(bottom_);
    Remove(open(top_.c_str(), O_RDONLY | O_DIRECTORY), kLevels);
  }
  int bottom() const { return bottom_; }

 private:
  // Removes the chain below the folder open as `fd` (closing it), deepest first.
  static void Remove(int fd, int levels) {
    if (fd < 0) return;
    const std::string name(200, 'd');
    // The child is emptied by the recursive call before unlinkat removes it, as only an empty
    // folder can go. At level 0 there is no child and unlinkat simply fails; where the chain was
    // cut short, openat gives -1 and the call returns at once.
    if (levels > 0) Remove(openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY), levels - 1);
    unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    close(fd);
  }
  fs::path top_;
  int bottom_ = -1;
};

TEST_F(BootTest, AWorkingDirectoryTooDeepToNameIsRefusedNotLeftForAnother) {
  DeepFolders deep(Dir());
  ASSERT_GE(deep.bottom(), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The working directory belongs to the whole process, so the run takes place in a child and the
  // test process stays where it is.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    // 99 and 98 mark failures of the test's own steps, so they cannot be taken for the status 7
    // expected from Boot.
    if (fchdir(deep.bottom()) != 0) _exit(99);
    bool ran = false;
    int status = Run([&](platform::Platform&, int, char**) { return ran = true, 0; });
    std::string text = err.str() + (ran ? "the program ran" : "");
    if (write(pipeFds[1], text.data(), text.size()) < 0) _exit(98);
    // _exit ends the child here. Returning would run the destructor of DeepFolders and the
    // remaining tests a second time, in the child.
    _exit(status);
  }
  // The parent has to close its own writing end, or the read loop would never see the end of the
  // pipe. Reading comes before waitpid so that a child with much to say cannot block on a full
  // pipe.
  close(pipeFds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(pipeFds[0]);
  int wstatus = 0;
  ASSERT_EQ(waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 7);
  EXPECT_EQ(text, "zovi: cannot start in the working directory: its path is longer than " +
                      std::to_string(PATH_MAX) + " bytes\n");
}

TEST_F(BootTest, TheSoundSettingsReachTheMachinesSound) {
  // The settings are read from inside the program, while the machine is running, and copied out
  // through the references.
  auto seen = [this](sound::OutputFilter& filter, double& gain) {
    return Run([&](platform::Platform& p, int, char**) {
      filter = p.machine->sound().Filter();
      gain = p.machine->sound().MasterGain();
      return 0;
    });
  };
  sound::OutputFilter filter{};
  double gain = 0;
  EXPECT_EQ(seen(filter, gain), 0);
  EXPECT_EQ(filter, sound::OutputFilter::kX68000);
  EXPECT_DOUBLE_EQ(gain, 1.0);
  env["ZOVI_FILTER"] = "none";
  env["ZOVI_GAIN"] = "-6";
  EXPECT_EQ(seen(filter, gain), 0);
  EXPECT_EQ(filter, sound::OutputFilter::kNone);
  // The gain is given in decibels: -6 becomes 10^(-6/20), about 0.501.
  EXPECT_NEAR(gain, std::pow(10.0, -6 / 20.0), 1e-6);
}

TEST_F(BootTest, ABadOrMissingScriptStopsBeforeTheProgramNamingTheLine) {
  // The first line is valid and the second is not, so the message must carry the number 2, counted
  // from 1.
  std::string path = Script("wait 10\nkey NOPE\n");
  env["ZOVI_SCRIPT"] = path;
  bool ran = false;
  auto program = [&](platform::Platform&, int, char**) { return ran = true, 0; };
  EXPECT_EQ(Run(program), kScriptFailedStatus);
  EXPECT_EQ(err.str(), "zovi: " + path + ":2: unknown key name \"NOPE\"\n");
  env["ZOVI_SCRIPT"] = (Dir() / "missing.txt").string();
  // The stream still holds the first message, and the next check compares its whole text.
  err.str("");
  EXPECT_EQ(Run(program), kScriptFailedStatus);
  EXPECT_EQ(err.str(),
            "zovi: cannot read the script " + env["ZOVI_SCRIPT"] + ": No such file or directory\n");
  EXPECT_FALSE(ran);
}

TEST_F(BootTest, WithNoDisplayAndNoScriptTheRunSaysSoOnceAndEndsWhenTheProgramWaits) {
  // Without the fixture's "none" the host has to look for a display, and the map holds neither of
  // the two display variables.
  env.erase("ZOVI_VIDEO");
  // No key can arrive in such a run, so a wait that blocked would hang the test; the run has to
  // end with status 0 instead.
  EXPECT_EQ(Run([](platform::Platform& p, int, char**) { return int(platform::KbdWaitKey(p)); }),
            0);
  EXPECT_EQ(err.str(),
            "zovi: no display (DISPLAY and WAYLAND_DISPLAY are unset): running without a window "
            "until the program waits for a key\n");
}

TEST_F(BootTest, StopSignalsPressEscAndEndWith128PlusTheSignal) {
  // The script presses no key, so the ESCs counted below come from the signal. Having a script
  // also avoids the early end that a run without display or script comes to at its first wait.
  env["ZOVI_SCRIPT"] = Script("wait 60000\n");
  struct Case {
    int sig;
    int escsTaken;  // ESCs the program lets pass before it ends; -1: it never ends by itself
    int status;
  };
  // The statuses are 128 plus the signal's number: 143 for SIGTERM (15), 129 for SIGHUP (1), 130
  // for SIGINT (2).
  const Case cases[] = {
      {SIGTERM, 1, 143},
      {SIGHUP, 3, 129},  // ESC closes what is open first: boxes, a help screen
      {SIGINT, 1, 130},
      {SIGTERM, -1, 143},  // a program that takes no ESC is ended where it stands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sig);
    int escs = 0;
    const int status = Run([&](platform::Platform& p, int, char**) {
      // The signal is raised inside the program, when Boot's handling is in place; its default
      // action would end the whole test process.
      std::raise(c.sig);
      // Other keys pass uncounted, as the second half is evaluated only for ESC. With escsTaken 3
      // the first two ESCs keep the loop going and the third ends it; with -1 the count never
      // matches, so only the host can end the run.
      while (platform::KbdWaitKey(p) != 0x001B || ++escs != c.escsTaken) {
      }
      return 0;
    });
    EXPECT_EQ(status, c.status);
    if (c.escsTaken > 0) {
      EXPECT_EQ(escs, c.escsTaken);
    }
  }
  // Once the run is over, the signals are as they were.
  struct sigaction now {};
  // A null new action only asks for the current one.
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(BootTest, ScriptKeysReachTheProgram) {
  env["ZOVI_SCRIPT"] = Script("wait 20\ntype ok\nkey ESC\n");
  std::string got;
  EXPECT_EQ(Run([&](platform::Platform& p, int, char**) {
              // Each key before ESC is added to got, so the script's closing ESC both ends the
              // program and marks the end of the typed text.
              for (uint16_t k; (k = platform::KbdWaitKey(p)) != 0x001B;) got += char(k);
              return 0;
            }),
            0);
  EXPECT_EQ(got, "ok");
}

TEST_F(BootTest, ScriptStateAndAudioCommandsWriteTheDriverStateAndTheSound) {
  fs::path dir = Dir();
  // The recording starts before the wait, and the ESC comes last so that both files are asked for
  // while the program runs. Half a second is 24000 frames of 4 bytes, 96000 in all; the floor of
  // 90000 below allows for 1500 missing frames.
  env["ZOVI_SCRIPT"] = Script("audio " + (dir / "a.wav").string() + "\nwait 500\nstate " +
                              (dir / "s.json").string() + "\nkey ESC\n");
  EXPECT_EQ(Run([](platform::Platform& p, int, char**) {
              while (platform::KbdWaitKey(p) != 0x001B) {
              }
              return 0;
            }),
            0);
  nlohmann::json state = nlohmann::json::parse(Read(dir / "s.json"));
  EXPECT_EQ(state["present"], true);
  EXPECT_TRUE(state.contains("control_block"));
  // Half a second of 16-bit stereo at 48 kHz, give or take the resampler's delay.
  EXPECT_GT(fs::file_size(dir / "a.wav"), 44u + 90000u);
}

TEST_F(BootTest, ASoundFileThatCannotBeCreatedStopsTheRunNamingThePathOnce) {
  env["ZOVI_AUDIO"] = "file:/nonexistent-dir/a.wav";
  bool ran = false;
  EXPECT_EQ(Run([&](platform::Platform&, int, char**) { return ran = true, 0; }), 1);
  EXPECT_FALSE(ran);
  // The sink's error is only the system's reason and the host puts the path before it, so the path
  // appears once.
  EXPECT_EQ(err.str(), "zovi: cannot write /nonexistent-dir/a.wav: No such file or directory\n");
}

TEST_F(BootTest, AWindowThatCannotOpenStopsTheRunWithOneLine) {
  env["ZOVI_VIDEO"] = "sdl";
  const char* was = std::getenv("SDL_VIDEODRIVER");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  std::string saved = was ? was : "";
  // SDL reads the process environment, which the fixture's map does not reach. The old value is
  // put back before the checks.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  bool ran = false;
  int status = Run([&](platform::Platform&, int, char**) { return ran = true, 0; });
  if (was)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(err.str().rfind("zovi: cannot open the display: ", 0), 0u) << err.str();
  // The first newline is also the last character, so the message is exactly one line, whatever
  // reason SDL gives.
  EXPECT_EQ(err.str().find('\n'), err.str().size() - 1);
}

TEST_F(BootTest, HelpVersionAndHostHelpAnswerWithZeroWithoutRunningTheProgram) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  for (const Case& c : std::vector<Case>{
           {{"--host-help"}, {"Page Down / Page Up ROLL UP / ROLL DOWN", "ZOVI_SCALE=1-6"}},
           {{"--help"}, {"\t-mm  :repeat\n", "\nzovi on Linux\n", "ZOVI_AFTER_END="}},
           {{"-n", "--version"}, {"zovi 1.10\n"}}}) {
    // Cleared for each case, so that text from an earlier one cannot satisfy the search.
    out.str("");
    bool ran = false;
    EXPECT_EQ(Run([&](platform::Platform&, int, char**) { return ran = true, 0; }, c.args), 0);
    EXPECT_FALSE(ran);
    for (const std::string& text : c.shown)
      EXPECT_NE(out.str().find(text), std::string::npos) << c.args.back() << ": " << text;
  }
}

// A scripted headless run: what a program writes reads back from the text screen.
TEST_F(BootTest, TheDemoScreenReadsBackItsJapaneseGraphicCharactersAndLabels) {
  fs::path dir = Dir();
  // The wait gives the program time to draw before the text and the picture are taken, and the ESC
  // at the end lets it finish with 0.
  env["ZOVI_SCRIPT"] = Script("wait 50\ntext " + (dir / "t.txt").string() + "\nshot " +
                              (dir / "s.png").string() + "\nkey A\nkey ESC\n");
  EXPECT_EQ(Run(RunDemoScreen), 0);
  std::string text = Read(dir / "t.txt");
  EXPECT_NE(text.find("日本語の表示：ＭＤＸジュークボックス「ｚｏｖｉ」"), std::string::npos)
      << text;
  EXPECT_NE(text.find("半角カナ：ｼﾞｭｰｸﾎﾞｯｸｽ"), std::string::npos) << text;
  EXPECT_NE(text.find("▁▂▃▄▅▆▇█"), std::string::npos) << text;
  EXPECT_NE(text.find("┌──┬──┐"), std::string::npos) << text;
  EXPECT_NE(text.find("外字：〓"), std::string::npos) << text;
  EXPECT_NE(text.find("再生"), std::string::npos) << text;
  EXPECT_TRUE(fs::file_size(dir / "s.png") > 1000);
}

TEST_F(BootTest, TheDemoScreenPrintsItsUsageWithoutDrawing) {
  env["ZOVI_SCRIPT"] = Script("");
  // Unlike --help, -h is passed on to the program, which prints its own usage and returns 1.
  EXPECT_EQ(Run(RunDemoScreen, {"-h"}), 1);
  EXPECT_EQ(out.str(), "usage: demo screen (ESC ends)\n");
}

}  // namespace
}  // namespace zovi::host
