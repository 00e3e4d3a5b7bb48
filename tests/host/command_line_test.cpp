#include "host/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace zovi::host {
namespace {

namespace fs = std::filesystem;

// A drive B: over a folder of songs with long names and spaces.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("zovi_command_line_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(root / "My Music" / "Long Folder Name");
    std::ofstream(root / "My Music" / "Long Song Name.mdx") << "x";
    dos.drives.push_back({'B', root.string()});
  }
  void TearDown() override { fs::remove_all(root); }

  ProgramArguments Read(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("zovi")};
    for (std::string& a : args) argv.push_back(a.data());
    return ReadProgramArguments(int(argv.size()), argv.data(), dos);
  }

  fs::path root;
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
           {{"-dB:\\MYMUSI~1", "-dLONGFO~1", "/o", "-mm", "nosuch"},
            {"-dB:\\MYMUSI~1", "-dLONGFO~1", "/o", "-mm", "nosuch"},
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

TEST_F(CommandLineTest, AHostPathOnNoDriveIsNamedInTheError) {
  machine::DosSettings only;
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
  EXPECT_EQ(reply({"--helpme"}), std::nullopt);
}

}  // namespace
}  // namespace zovi::host
