/*
 * Checks both halves of handing the last directory to the host: ShownDirectory turns the current
 * DOS directory into a host path, and WriteLastDir puts a path into a file. Both work on a real
 * directory tree that the fixture builds and removes.
 */
#include "host/tty/last_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/dos/dos.h"
#include "machine/machine.h"

namespace zovi::host::tty {
namespace {

namespace fs = std::filesystem;

class LastDirTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at once out of each other's tree. "Songs dir" is
  // no valid 8.3 name, so DOS reaches it through an alias.
  LastDirTest() {
    root = fs::temp_directory_path() / ("zovi-lastdir-" + std::to_string(::getpid()));
    fs::create_directories(root / "Songs dir" / "sub");
  }
  ~LastDirTest() override { fs::remove_all(root); }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path root;
};

// Drive 1 is B, counted from A as 0. An empty component list means the drive's root, and GONE has
// no host directory, hence no path.
TEST_F(LastDirTest, TheShownDirectoryIsTheHostPathOfTheCurrentDosDirectory) {
  machine::MachineConfig config;
  config.dos.drives = {{'B', root.string()}};
  config.dos.startDirectory = root.string();
  machine::Machine m(config);
  machine::dos::Drives& drives = m.dos().drives();
  ASSERT_TRUE(drives.Select(1));
  drives.SetCurDir(1, {"SONGSD~1", "SUB"}, {});
  EXPECT_EQ(ShownDirectory(m), (root / "Songs dir" / "sub").string());
  drives.SetCurDir(1, {}, {});
  EXPECT_EQ(ShownDirectory(m), root.string());
  drives.SetCurDir(1, {"GONE"}, {});
  EXPECT_EQ(ShownDirectory(m), std::nullopt);
}

// The longer old content would show through if the file were not truncated.
TEST_F(LastDirTest, WritesThePathAndANewlineOnly) {
  fs::path file = root / "lastdir";
  std::ofstream(file) << "old content that is longer";
  EXPECT_EQ(WriteLastDir(file.string(), "/music/it's \"here\" $x"), "");
  EXPECT_EQ(Read(file), "/music/it's \"here\" $x\n");
}

TEST_F(LastDirTest, AFileThatCannotBeWrittenIsReported) {
  std::string error = WriteLastDir((root / "missing" / "lastdir").string(), "/x");
  EXPECT_NE(error.find("cannot write ZOVI_LASTDIR"), std::string::npos) << error;
}

}  // namespace
}  // namespace zovi::host::tty
