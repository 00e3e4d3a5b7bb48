/*
 * Runs WriteDemoFolder on real directories: a new folder, one that already holds files, and one
 * that can't be created. Each test works below its own root_, emptied before it starts and removed
 * afterwards.
 */
#include "demo_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

class DemoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs at the same time out of each other's folders.
    root_ = fs::path(::testing::TempDir()) /
            ("mkdemo-" + std::to_string(getpid()) + "-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// A file that can't be opened reads as empty, so a missing one shows up as a mismatch with its
// expected bytes.
std::vector<uint8_t> Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DemoFolder, WritesEverySongAndBankWithASubdirectory) {
  const fs::path dir = root_ / "demo";
  std::string error;
  ASSERT_TRUE(WriteDemoFolder(dir, &error)) << error;
  const auto files = DemoFiles(&error);
  ASSERT_TRUE(files);
  for (const DemoFile& f : *files) EXPECT_EQ(Read(dir / f.path), f.bytes) << f.path;
  for (const char* name : {"FMDEMO.MDX", "DRUMS.MDX", "DRUMS.PDX", "PCM8DEMO.MDX", "PCM8DEMO.PDX",
                           "LONGPLAY.MDX", "MORE/BONUS.MDX"})
    EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
  EXPECT_FALSE(fs::exists(root_ / "demo.partial"));
}

TEST_F(DemoFolder, RewritesAnExistingFolderInPlace) {
  const fs::path dir = root_ / "demo";
  fs::create_directories(dir);
  { std::ofstream(dir / "FMDEMO.MDX") << "old"; }
  std::ofstream(dir / "MINE.TXT") << "kept";
  std::string error;
  ASSERT_TRUE(WriteDemoFolder(dir, &error)) << error;
  // The old content was 3 bytes, so a size above 100 shows that the song was replaced.
  EXPECT_GT(fs::file_size(dir / "FMDEMO.MDX"), 100u);
  EXPECT_TRUE(fs::exists(dir / "MINE.TXT"));
}

TEST_F(DemoFolder, ReportsAFolderThatCannotBeMade) {
  // A regular file stands where a parent directory is needed, so creation fails whatever the
  // user's permissions.
  std::ofstream(root_ / "file") << "x";
  std::string error;
  EXPECT_FALSE(WriteDemoFolder(root_ / "file" / "demo", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zovi::tools
