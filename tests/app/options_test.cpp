/*
 * Runs the command-line parser against a simulated DOS machine and checks what it leaves behind:
 * flag words, screen colour, current drive and directory, start song, printed text and exit
 * status. The Parse helper does the common work: it builds an argv, records the user's state, then
 * parses and catches an exit. Plain options are checked by a table, while directory and start
 * arguments use a fixture with prepared folders and a second drive. Where one test parses several
 * command lines, a fresh program gets the first fixture's configuration, so it sees the same
 * folders without inheriting earlier changes.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start_argument.h"
#include "app/startup.h"
#include "browser/file_list.h"
#include "machine/bios/keyboard.h"
#include "machine/dos/dos.h"
#include "platform/dos.h"
#include "platform/driver.h"
#include "program/run_flags.h"
#include "support/mdx_builder.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using testing::ProgramFixture;

// Runs the option parser on `args` after the user's state was recorded, as start-up does.
std::optional<int> Parse(ProgramFixture& f, std::vector<std::string> args) {
  // The pointers refer to the characters of `name` and of the by-value `args`, so both must stay
  // alive and unmoved until the parser is done. The program name takes slot 0, which makes argc
  // one more than the number of arguments.
  std::vector<char*> argv;
  std::string name = "zovi";
  argv.push_back(name.data());
  for (std::string& a : args) argv.push_back(a.data());
  program::Program& prog = f.program();
  RecordUserState(prog);
  // An exit inside the parser becomes the returned status, so a test can go on and look at the
  // program afterwards.
  return f.ExitStatusOf([&] { ParseOptions(prog, int(argv.size()), argv.data()); });
}

// Flag words are compared whole, so a case also fails when the parser sets a bit that is not
// listed. In a case with an exit status they hold what was set up to the exit.
struct OptionCase {
  std::vector<std::string> args;
  uint16_t runFlags;
  uint16_t envFlags;
  program::BackColour colour;
  std::optional<int> exit;  // nullopt: parsing returned
};

class OptionTableTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTableTest, GivesFlagsColourAndExit) {
  const OptionCase& c = GetParam();
  ProgramFixture f;
  std::optional<int> exit = Parse(f, c.args);
  EXPECT_EQ(exit, c.exit);
  EXPECT_EQ(f.program().runFlags, c.runFlags);
  EXPECT_EQ(f.program().envFlags, c.envFlags);
  EXPECT_EQ(f.program().backColour.red, c.colour.red);
  EXPECT_EQ(f.program().backColour.green, c.colour.green);
  EXPECT_EQ(f.program().backColour.blue, c.colour.blue);
}

// The colour expected whenever no -s succeeded. A malformed one such as -s12 must leave all three
// parts untouched, not just the missing one.
constexpr program::BackColour kDefault{5, 5, 6};

// Of -e and -m the first given stands, so swapping them swaps the flag. -mm is a separate option
// that sets only the repeat flag. -s reads one hex digit per colour part in either case: 0aF gives
// 0, 10, 15, and 1234 gives 1, 2, 3 with the 4 ignored.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTableTest,
    ::testing::Values(
        OptionCase{{}, 0, 0, kDefault, std::nullopt},
        OptionCase{{"-e", "-m"}, program::RF_GVRAM_EMS, 0, kDefault, std::nullopt},
        OptionCase{{"-m", "-e"}, program::RF_GVRAM_MAIN, 0, kDefault, std::nullopt},
        OptionCase{{"/E"}, program::RF_GVRAM_EMS, 0, kDefault, std::nullopt},
        OptionCase{{"/G"}, program::RF_NO_GRAPHICS, 0, kDefault, std::nullopt},
        OptionCase{{"-gxyz"}, program::RF_NO_GRAPHICS, 0, kDefault, std::nullopt},
        OptionCase{{"-n", "-Oops", "/p"},
                   program::RF_NO_SORT | program::RF_NO_PALETTE,
                   program::EF_KEEP_DEVICE,
                   kDefault,
                   std::nullopt},
        OptionCase{{"-mm"}, 0, program::EF_REPEAT, kDefault, std::nullopt},
        OptionCase{{"-mMx"}, 0, program::EF_REPEAT, kDefault, std::nullopt},
        OptionCase{
            {"-e", "-mm", "-m"}, program::RF_GVRAM_EMS, program::EF_REPEAT, kDefault, std::nullopt},
        OptionCase{{"-mx"}, 0, 0, kDefault, 1},
        OptionCase{{"-s0aF"}, 0, 0, program::BackColour{0, 10, 15}, std::nullopt},
        OptionCase{{"-S1234"}, 0, 0, program::BackColour{1, 2, 3}, std::nullopt},
        OptionCase{{"-s12"}, 0, 0, kDefault, 1}, OptionCase{{"-s12G"}, 0, 0, kDefault, 1},
        OptionCase{{"-s"}, 0, 0, kDefault, 1}, OptionCase{{"-h"}, 0, 0, kDefault, 1},
        OptionCase{{"-x"}, 0, 0, kDefault, 1}, OptionCase{{"foo"}, 0, 0, kDefault, 1},
        OptionCase{{"-"}, 0, 0, kDefault, 1},
        // Options before the bad one have taken effect; those after it are not looked at.
        OptionCase{{"-n", "-H", "-g"}, program::RF_NO_SORT, 0, kDefault, 1},
        OptionCase{{"-d1:"}, 0, 0, kDefault, 7}));

// The reading of one argument that the host shares with the parser.
TEST(OptionWordTest, AnOptionIsItsMarkItsLetterUpperCasedAndTheTextAfterIt) {
  struct Case {
    const char* arg;
    std::optional<char> letter;  // nullopt: a start argument
    const char* text;
    bool drive;  // the text read as -d's selects a drive
  };
  // A lone mark still counts as an option, with a zero letter, whereas an empty string counts as a
  // start argument. A drive needs a letter before the colon, so ":" alone selects none.
  for (const Case& c : std::vector<Case>{{"-d", 'D', "", false},
                                         {"/DB:\\MDX", 'D', "B:\\MDX", true},
                                         {"-dc:", 'D', "c:", true},
                                         {"-dMDX", 'D', "MDX", false},
                                         {"-d:", 'D', ":", false},
                                         {"-mm", 'M', "m", false},
                                         {"-", '\0', "", false},
                                         {"/", '\0', "", false},
                                         {"SONG.MDX", std::nullopt, "", false},
                                         {"", std::nullopt, "", false}}) {
    SCOPED_TRACE(c.arg);
    std::optional<OptionWord> word = ReadOptionWord(c.arg);
    // Must come before the reads below, because an empty optional may not be dereferenced. For a
    // start argument the text and drive columns are not compared.
    ASSERT_EQ(word.has_value(), c.letter.has_value());
    if (!word) continue;
    EXPECT_EQ(word->letter, *c.letter);
    EXPECT_STREQ(word->text, c.text);
    EXPECT_EQ(DirectoryTextHasDrive(word->text), c.drive);
  }
}

// Drive 0 means the current drive in this call. The result has no drive letter or leading
// backslash, so a root directory gives an empty string.
std::string CurrentDir(program::Program& prog) {
  char path[64] = {};
  platform::DosGetCurDir(prog.platform, 0, path);
  return path;
}

// START, OTHER and C lie side by side in the folder of drive A:, and C also serves as the root of
// drive C:. The program begins in START, so a test can tell a restored directory from one that was
// changed.
class OptionDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.MakeDir("START");
    f.MakeDir("OTHER");
    f.MakeDir("C");
    f.config.dos.drives.push_back({'C', (f.root() / "C").string()});
    f.config.dos.startDirectory = (f.root() / "START").string();
  }
  ProgramFixture f;
};

TEST_F(OptionDTest, UsageScreenIsPrintedForABadArgument) {
  EXPECT_EQ(Parse(f, {"-x"}), 1);
  const std::string& out = f.StandardOutput();
  // Searching backwards from position 0 can only match at the very start, so this checks a prefix.
  EXPECT_EQ(out.rfind("zovi version 1.10", 0), 0u) << out;
  EXPECT_NE(out.find("usage:\n\tzovi.exe [args]\nargs:\n\t-dxxx:change directory\n"),
            std::string::npos);
  EXPECT_NE(out.find("\t-mm  :repeat\n\t-n   :not directory sort\n"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\t-sRGB:screen backcolor(Hex.)\n")) << out;
}

TEST_F(OptionDTest, DriveLetterOutOfRangeIsAnIllegalDrive) {
  program::Program& prog = f.program();
  // Selecting the drive that is already current changes nothing, but the call returns the number
  // of drive letters. With 5 of them, A to E, the first letter past the end would be 'A' + 5,
  // which is F.
  int drives = platform::DosSetDrive(prog.platform, platform::DosGetDrive(prog.platform));
  std::string past = std::string("-d") + char('A' + drives) + ":";
  for (const std::string& arg : {std::string("-d1:"), past, std::string("-dQ:")}) {
    ProgramFixture g;
    g.config = f.config;
    EXPECT_EQ(Parse(g, {arg}), 7) << arg;
    EXPECT_EQ(g.StandardOutput(), "illegal drive.\n") << arg;
  }
}

TEST_F(OptionDTest, MissingDirectoryEndsWithSevenAndTheStartDirectoryComesBack) {
  // The first argument really moves to OTHER before the second fails, so finding START afterwards
  // shows that the directory was put back.
  EXPECT_EQ(Parse(f, {"-dA:\\OTHER", "-dA:\\NOSUCH"}), 7);
  EXPECT_EQ(f.StandardOutput(), "illegal directory.\n");
  EXPECT_EQ(platform::DosGetDrive(f.program().platform), 0);
  EXPECT_EQ(CurrentDir(f.program()), "START");
}

TEST_F(OptionDTest, MissingDirectoryOnAnotherDriveReturnsToTheStartDriveToo) {
  EXPECT_EQ(Parse(f, {"-dC:\\X"}), 7);
  EXPECT_EQ(f.StandardOutput(), "illegal directory.\n");
  EXPECT_EQ(platform::DosGetDrive(f.program().platform), 0);
  EXPECT_EQ(CurrentDir(f.program()), "START");
}

TEST_F(OptionDTest, RelativeDirectoryOnTheCurrentDrive) {
  EXPECT_EQ(Parse(f, {"-d..\\OTHER"}), std::nullopt);
  EXPECT_EQ(CurrentDir(f.program()), "OTHER");
  ProgramFixture g;
  g.config = f.config;
  EXPECT_EQ(Parse(g, {"-dNOSUCH"}), 7);
  EXPECT_EQ(g.StandardOutput(), "illegal directory.\n");
}

TEST_F(OptionDTest, DriveAloneChangesOnlyTheDrive) {
  EXPECT_EQ(Parse(f, {"-dc:"}), std::nullopt);
  program::Program& prog = f.program();
  EXPECT_EQ(platform::DosGetDrive(prog.platform), 2);
  char path[64] = {};
  // Here drives count from 1 for A:, unlike DosGetDrive above, where 2 is C:. DOS keeps a current
  // directory per drive, so A: must still be in START.
  platform::DosGetCurDir(prog.platform, 1, path);
  EXPECT_STREQ(path, "START");
}

TEST_F(OptionDTest, BadArgumentAfterAChangeStillReturnsToTheStartDirectory) {
  EXPECT_EQ(Parse(f, {"-dA:\\OTHER", "-dC:", "-z"}), 1);
  EXPECT_EQ(platform::DosGetDrive(f.program().platform), 0);
  EXPECT_EQ(CurrentDir(f.program()), "START");
}

// An argument that is no option: a folder to start in or a song to start with, by its DOS
// path (the host has turned a host path into one).
TEST_F(OptionDTest, AFolderOrASongNamedByItsDosPathIsWhereTheProgramStarts) {
  // The song and the text file have the same content, so only the name can make one acceptable and
  // the other not.
  f.WriteFile("OTHER/TUNE.MDX", "x");
  f.WriteFile("START/LOCAL.MDX", "x");
  f.WriteFile("START/NOTES.TXT", "x");
  f.MakeDir("START/SUB.MDX");
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exit;
    std::string dir;   // the current directory afterwards
    std::string song;  // the song kept for the start
  };
  // A name typed in lower case is kept in upper case. Failed rows expect START again, even the
  // last one, whose first argument was a valid folder.
  for (const Case& c : std::vector<Case>{
           {{"A:\\OTHER"}, std::nullopt, "OTHER", ""},
           {{"..\\OTHER", "-n"}, std::nullopt, "OTHER", ""},
           {{"A:\\"}, std::nullopt, "", ""},
           {{"A:\\OTHER\\TUNE.MDX"}, std::nullopt, "OTHER", "TUNE.MDX"},
           {{"local.mdx"}, std::nullopt, "START", "LOCAL.MDX"},
           {{"SUB.MDX"}, std::nullopt, "START\\SUB.MDX", ""},  // a folder, whatever its name
           {{"NOSUCH.MDX"}, 1, "START", ""},
           {{"NOTES.TXT"}, 1, "START", ""},  // no song
           {{"*.MDX"}, 1, "START", ""},
           {{"A:\\OTHER", "LOCAL.MDX"}, 1, "START", ""},  // one start only
       }) {
    ProgramFixture g;
    g.config = f.config;
    EXPECT_EQ(Parse(g, c.args), c.exit) << c.args[0];
    EXPECT_EQ(CurrentDir(g.program()), c.dir) << c.args[0];
    // After an exit the song is not compared, so that column carries no meaning in rows with a
    // status.
    if (!c.exit) {
      EXPECT_EQ(std::string(g.program().startSong), c.song) << c.args[0];
    }
  }
}

TEST_F(OptionDTest, TheSongNamedIsUnderTheCursorAndPlaysAtStart) {
  testing::MdxSong song;
  song.tracks[0] = {0xB6, 0x1F, 0xF1, 0x00};
  for (int i = 0; i < 60; ++i) f.WriteFile("START/S" + std::to_string(i + 10) + ".MDX", "x");
  // The loop wrote S10 to S69 with a dummy byte. This replaces the one from i = 45 with a built
  // song, since the test needs a file that can play.
  f.WriteFile("START/S55.MDX", testing::BuildMdx(song));
  program::Program& prog = f.program();
  ASSERT_EQ(Parse(f, {"S55.MDX"}), std::nullopt);
  prog.driverControlBlock = platform::DriverGetControlBlock(prog.platform);
  // The list has to be filled before the start song is handled, because the cursor is expected on
  // that song's entry.
  browser::ScanDirectory(prog);
  PlayStartSong(prog);
  const program::FileList& list = prog.fileList;
  EXPECT_STREQ(list.entries[list.cursor].name, "S55.MDX");
  // `top` counts rows of 8 entries and 48 entries are visible. With top at 2, for example, the
  // cursor must lie from 16 to 63.
  EXPECT_LE(list.top * 8, list.cursor);  // shown
  EXPECT_GT(list.top * 8 + 48, list.cursor);
  EXPECT_EQ(platform::DriverGetStatus(prog.platform), 0x0000);  // playing
}

}  // namespace
}  // namespace zovi::app

namespace zovi::app {
namespace {

// Drive B: is a folder that is not there, as an empty floppy drive.
TEST(OptionDNotReadyTest, ReportsTheErrorThenLetsTheUserChooseAnotherDriveAndGoesOn) {
  ProgramFixture f;
  f.config.dos.drives.push_back({'B', (f.root() / "no-disk").string()});
  // The key is queued before parsing because the box waits for it inside the parser, where the
  // test gets no turn to act.
  f.machine().keyboard().PressKey(0x1D, 'a');  // A in the drive box
  EXPECT_EQ(Parse(f, {"-dB:", "-n"}), std::nullopt);
  EXPECT_EQ(platform::DosGetDrive(f.program().platform), 0);
  EXPECT_EQ(f.program().critErrorSeen, 0);
  EXPECT_TRUE(f.program().runFlags & program::RF_NO_SORT) << "parsing went on after the box";
  // Shows that the drive error really occurred; without it, a parser that ignored -dB: would pass
  // the checks above.
  EXPECT_GE(f.machine().dos().criticalErrors(), 1);
}

}  // namespace
}  // namespace zovi::app
