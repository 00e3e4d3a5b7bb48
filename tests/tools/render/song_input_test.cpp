/*
 * Checks which paths ReadSongInput accepts and the exact reason it gives for the others. Each test
 * works in its own temporary folder, where File makes files of a chosen size. Their content is
 * only filler, so acceptance here rests on the kind and size of the file and not on MDX structure.
 */
#include "song_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

class SongInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name
    // separates the tests within one.
    root_ = fs::path(::testing::TempDir()) /
            ("song-input-" + std::to_string(getpid()) + "-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path File(const std::string& name, size_t bytes) {
    fs::path p = root_ / name;
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
    return p;
  }
  fs::path root_;
};

TEST_F(SongInput, ReadsARegularFileUpTo64KBWhole) {
  // Both ends of the range are accepted: an empty file is read as zero bytes, and the limit itself
  // is still allowed.
  for (size_t size : {size_t(0), size_t(1), kMaxSongBytes}) {
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(ReadSongInput(File("SONG.MDX", size).string(), bytes, &reason)) << reason;
    EXPECT_EQ(bytes.size(), size);
  }
}

TEST_F(SongInput, RefusesWhatCannotBeASongBeforeReadingIt) {
  ASSERT_EQ(::mkfifo((root_ / "FIFO.MDX").c_str(), 0600), 0);
  fs::create_directory(root_ / "DIR.MDX");
  // One byte past the largest size the test above accepts.
  File("BIG.MDX", kMaxSongBytes + 1);
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {(root_ / "FIFO.MDX").string(), "not a regular file"},  // no writer: must not block
      {(root_ / "DIR.MDX").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},  // endless
      {(root_ / "BIG.MDX").string(), "larger than 64 KB"},
      {(root_ / "NONE.MDX").string(), "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_FALSE(ReadSongInput(c.path, bytes, &reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    EXPECT_TRUE(bytes.empty()) << c.path;
  }
}

}  // namespace
}  // namespace zovi::tools
