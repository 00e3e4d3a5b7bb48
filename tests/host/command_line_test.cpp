#include "host/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/archive_maker.h"
#include "support/temp_folder.h"

namespace zovi::host {
namespace {

namespace fs = std::filesystem;

// A drive B: over a folder of songs with long names and spaces.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "My Music" / "Long Folder Name");
    std::ofstream(root / "My Music" / "Long Song Name.mdx") << "x";
    dos.drives.push_back({'B', root.string()});
  }

  // The argument strings are a local copy that lives through the call, which is as long as argv
  // needs to point at them.
  ProgramArguments Read(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("zovi")};
    for (std::string& a : args) argv.push_back(a.data());
    return ReadProgramArguments(int(argv.size()), argv.data(), dos);
  }

  const zovi::testing::TempFolder folder{"zovi-command-line"};
  const fs::path root = folder.path();
  machine::DosSettings dos;
};

TEST_F(CommandLineTest, HostPathsBecomeDosPathsByTheirFoldersAliases) {
  const std::string music = (root / "My Music").string();
  const std::string folder = fs::canonical(root / "My Music" / "Long Folder Name").string();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> program;
    std::string start;  // the host folder the machine starts in
  };
  for (const Case& c : std::vector<Case>{
           {{music}, {".\\"}, fs::canonical(music).string()},
           {{music + "/Long Folder Name/", "-n"}, {".\\", "-n"}, folder},
           {{music + "/Long Song Name.mdx"}, {"LONGSO~1.MDX"}, fs::canonical(music).string()},
           // A second one goes to the program, which takes one only.
           {{music + "/Long Folder Name", music}, {".\\", "B:\\MYMUSI~1"}, folder},
           {{"-d" + music}, {"-dB:\\MYMUSI~1"}, ""},
           {{"/D" + music + "/Long Folder Name"}, {"/DB:\\MYMUSI~1\\LONGFO~1"}, ""},
           {{"-d", music, "-g"},
            {"-dB:\\MYMUSI~1", "-g"},
            ""},  // the folder in an argument of its own
           // The program's own forms stay as they are.
           {{"-dB:\\MYMUSI~1", "-dLONGFO~1", "/o", "-mm", "B:\\MYMUSI~1\\LONGSO~1.MDX"},
            {"-dB:\\MYMUSI~1", "-dLONGFO~1", "/o", "-mm", "B:\\MYMUSI~1\\LONGSO~1.MDX"},
            ""},
           {{"-d", "-n"}, {"-d", "-n"}, ""},
       }) {
    ProgramArguments a = Read(c.args);
    std::vector<std::string> want{"zovi"};
    want.insert(want.end(), c.program.begin(), c.program.end());
    EXPECT_EQ(a.args, want) << c.args[0];
    EXPECT_EQ(a.startDirectory, c.start) << c.args[0];
    EXPECT_EQ(a.error, "");
  }
}

// An argument that starts with "/" is a host path when it names something or holds a
// second "/", an option otherwise; a name that is nowhere, on the host nor to DOS, is an
// error that names it.
TEST_F(CommandLineTest, ANameThatIsNotThereIsSaidAndAnOptionStaysAnOption) {
  const std::string music = (root / "My Music").string();
  const std::string top = (fs::path("/") / *std::next(root.begin())).string();  // "/tmp"
  struct Case {
    std::vector<std::string> args;
    std::string missing;  // the argument named in the error; empty: no error
    std::string start;    // the host folder the machine starts in
  };
  const Case cases[] = {
      {{"/nonexistent/dir"}, "/nonexistent/dir", ""},
      {{root.string() + "/gone/mdx"}, root.string() + "/gone/mdx", ""},
      {{"/data/mdx"}, "/data/mdx", ""},  // not -d with "ata/mdx"
      {{"/srv/zovi-nothing-here"}, "/srv/zovi-nothing-here", ""},
      {{music + "/NOPE.MDX"}, music + "/NOPE.MDX", ""},
      {{"zovi-no-such-folder/"}, "zovi-no-such-folder/", ""},
      {{"bogus-word"}, "bogus-word", ""},
      {{"-n", "/g", music + "/Long Folder Name/NOPE.MDX"},
       music + "/Long Folder Name/NOPE.MDX",
       ""},
      // After a -d the host followed, names are looked for in that folder.
      {{"-d" + music, "NOPE.MDX"}, "NOPE.MDX", ""},
      {{"-d" + music, "LONGSO~1.MDX"}, "", ""},
      // After a -d in DOS form the program's DOS looks for itself.
      {{"-dB:\\MYMUSI~1", "NOPE.MDX"}, "", ""},
      // Options, DOS paths DOS finds and wildcards go to the program.
      {{"/gxyz", "/dB:\\MDX", "/dB:/MDX", "/N", "/sF00"}, "", ""},
      {{"B:\\MYMUSI~1\\LONGFO~1\\", "/o"}, "", ""},
      {{"B:/mymusi~1/longso~1.mdx"}, "", ""},
      {{"*.MDX"}, "", ""},
      // A folder at the top of the host's tree is a folder, not an option.
      {{top}, "", fs::canonical(top).string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramArguments a = Read(c.args);
    EXPECT_EQ(a.error, c.missing.empty() ? "" : "no such folder or song: " + c.missing);
    EXPECT_EQ(a.startDirectory, c.start);
    if (c.missing.empty()) {
      EXPECT_EQ(a.args.size(), c.args.size() + 1);
    }
  }
}

// A host path through an archive file: the machine starts in the archive's folder and the
// program gets the DOS path into the archive, a folder's with its "\"; a member is named by
// its own name or its DOS name, in either case.
TEST_F(CommandLineTest, APathThroughAnArchiveStartsInsideIt) {
  const fs::path music = fs::canonical(root / "My Music");
  zovi::testing::WriteBytes(
      (music / "Songs of Mine.zip").string(),
      zovi::testing::StoredZip(
          {{"SONG.MDX", "x"}, {"Sub Folder/Deep Song Name.mdx", "y"}, {"Sub Folder/DEEP.PDX", "z"}},
          true));
  const std::string zip = (music / "Songs of Mine.zip").string();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> program;
    std::string missing;
  };
  const Case cases[] = {
      {{zip + "/SONG.MDX"}, {"SONGSO~1.ZIP\\SONG.MDX"}, ""},
      {{zip + "/song.mdx"}, {"SONGSO~1.ZIP\\SONG.MDX"}, ""},
      {{zip + "/Sub Folder/Deep Song Name.mdx"}, {"SONGSO~1.ZIP\\SUBFOL~1\\DEEPSO~1.MDX"}, ""},
      {{zip + "/SUBFOL~1/deepso~1.mdx"}, {"SONGSO~1.ZIP\\SUBFOL~1\\DEEPSO~1.MDX"}, ""},
      {{zip + "/Sub Folder/"}, {"SONGSO~1.ZIP\\SUBFOL~1\\"}, ""},
      {{zip + "/./Sub Folder"}, {"SONGSO~1.ZIP\\SUBFOL~1\\"}, ""},
      // A second one goes to the program, which shows the usage, by its whole DOS path.
      {{zip + "/SONG.MDX", zip + "/Sub Folder"},
       {"SONGSO~1.ZIP\\SONG.MDX", "B:\\MYMUSI~1\\SONGSO~1.ZIP\\SUBFOL~1\\"},
       ""},
      {{zip + "/NOPE.MDX"}, {}, zip + "/NOPE.MDX"},
      {{zip + "/SONG.MDX/more"}, {}, zip + "/SONG.MDX/more"},
      {{(music / "Long Song Name.mdx/SONG.MDX").string()},
       {},
       (music / "Long Song Name.mdx/SONG.MDX").string()},  // a song is no archive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramArguments a = Read(c.args);
    if (!c.missing.empty()) {
      EXPECT_EQ(a.error, "no such folder or song: " + c.missing);
      continue;
    }
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.startDirectory, music.string());
    EXPECT_EQ(std::vector<std::string>(a.args.begin() + 1, a.args.end()), c.program);
  }
}

// A DOS path into an archive goes to the program when its DOS finds it: by the DOS names
// the members are listed under, not by their names in the archive.
TEST_F(CommandLineTest, ADosPathIntoAnArchiveIsFoundByItsDosNames) {
  const fs::path music = fs::canonical(root / "My Music");
  zovi::testing::WriteBytes(
      (music / "Songs of Mine.zip").string(),
      zovi::testing::StoredZip({{"LONGSONGNAME.MDX", "x"}, {"SUB/SONG.MDX", "y"}}, true));
  struct Case {
    std::string arg;
    bool found;
  };
  const Case cases[] = {
      {"B:\\MYMUSI~1\\SONGSO~1.ZIP\\LONGSO~1.MDX", true},
      {"b:/mymusi~1/songso~1.zip/longso~1.mdx", true},
      {"B:\\MYMUSI~1\\SONGSO~1.ZIP\\SUB\\", true},
      {"B:\\MYMUSI~1\\SONGSO~1.ZIP\\SUB\\SONG.MDX", true},
      {"B:\\MYMUSI~1\\SONGSO~1.ZIP\\LONGSONGNAME.MDX", false},  // its name in the archive
      {"B:\\MYMUSI~1\\SONGSO~1.ZIP\\NOPE.MDX", false},
      {"B:\\MYMUSI~1\\SONGSO~1.ZIP\\LONGSO~1.MDX\\MORE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    ProgramArguments a = Read({c.arg});
    EXPECT_EQ(a.error, c.found ? "" : "no such folder or song: " + c.arg);
    if (c.found) {
      EXPECT_EQ(a.args, (std::vector<std::string>{"zovi", c.arg}));
    }
  }
}

TEST_F(CommandLineTest, AHostPathOnNoDriveIsNamedInTheError) {
  machine::DosSettings only;
  // The only drive covers the inner folder, while the song lies one level above it. Replacing dos
  // also drops the B: drive from SetUp, which would have covered the song.
  only.drives.push_back({'A', (root / "My Music" / "Long Folder Name").string()});
  dos = only;
  std::string outside = (root / "My Music" / "Long Song Name.mdx").string();
  ProgramArguments a = Read({outside});
  EXPECT_EQ(a.error, outside + " is on none of the drives (A: and ZOVI_DRIVES)");
}

TEST_F(CommandLineTest, APathThatIsNoFileNorFolderSaysWhatItIs) {
  const fs::path music = root / "My Music";
  ASSERT_EQ(mkfifo((music / "FIFO.MDX").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", music / "ZERO.MDX");
  fs::create_symlink(music / "GONE.MDX", music / "BROKEN.MDX");
  struct Case {
    std::string name, error;
  };
  const Case cases[] = {
      {"FIFO.MDX", " is not a regular file (a FIFO)"},
      {"ZERO.MDX", " is not a regular file (a character device)"},
      {"BROKEN.MDX", " is a broken link"},
      {"Long Song Name.mdx", ""},
      {"Long Folder Name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (music / c.name).string();
    ProgramArguments a = Read({path});
    EXPECT_EQ(a.error, c.error.empty() ? "" : path + c.error);
    // Also when it stands after the folder to start in.
    EXPECT_EQ(Read({music.string(), "-n", path}).error, c.error.empty() ? "" : path + c.error);
  }
}

TEST_F(CommandLineTest, HelpVersionAndHostHelpAreTheHostsWhereverTheyStand) {
  auto reply = [](std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("zovi")};
    for (std::string& a : args) argv.push_back(a.data());
    return HostReply(int(argv.size()), argv.data());
  };
  EXPECT_EQ(reply({"-n", "--version"}), "zovi 1.10\n");
  std::optional<std::string> help = reply({"--help"});
  ASSERT_TRUE(help);
  EXPECT_EQ(help->rfind("zovi version 1.10 by the zovi developers\n", 0), 0u);
  EXPECT_NE(help->find("\t-sRGB:screen backcolor(Hex.)\n\nzovi on Linux\n"), std::string::npos);
  EXPECT_EQ(reply({"-h"}), std::nullopt);  // the program's usage, status 1
  // The option has to match as a whole; one that merely begins with --help is left to the program.
  EXPECT_EQ(reply({"--helpme"}), std::nullopt);
}

}  // namespace
}  // namespace zovi::host
