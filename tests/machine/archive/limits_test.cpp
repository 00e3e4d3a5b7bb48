// Archives past the reader's limits, made in code with libarchive's writer: a member larger
// than a member may be (its size in the header, or only told by its data), more entries than
// an archive may hold, members adding up to more than all may: each read as far as the limit
// and noted, the members before it whole.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/archive/archive_reader.h"
#include "support/temp_folder.h"

namespace zovi::machine::archive {
namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name;
  uint64_t size;  // bytes of zeros (a small member: its name as data, size ignored)
  bool sizeInHeader = true;
};

class ArchiveLimitsTest : public ::testing::Test {
 protected:
  // Writes the entries in `format` (a libarchive format code); members named "*.TXT" hold
  // their name, the others `size` zeros.
  void Write(int format, const std::vector<Entry>& entries) {
    struct archive* a = archive_write_new();
    archive_write_set_format(a, format);
    if (format == ARCHIVE_FORMAT_ZIP) archive_write_set_options(a, "zip:compression-level=1");
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    const std::vector<char> zeros(1 << 20, 0);
    struct archive_entry* e = archive_entry_new();
    for (const Entry& in : entries) {
      archive_entry_clear(e);
      archive_entry_set_pathname(e, in.name.c_str());
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      const bool text = in.name.ends_with(".TXT");
      const uint64_t size = text ? in.name.size() : in.size;
      if (in.sizeInHeader) archive_entry_set_size(e, la_int64_t(size));
      ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
      if (text) archive_write_data(a, in.name.data(), in.name.size());
      for (uint64_t left = text ? 0 : size; left > 0;) {
        const size_t n = size_t(std::min<uint64_t>(left, zeros.size()));
        ASSERT_EQ(archive_write_data(a, zeros.data(), n), la_ssize_t(n));
        left -= n;
      }
    }
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
  }
  std::vector<std::string> Names(const Reader& r) {
    std::vector<std::string> names;
    for (const Member& m : r.members()) names.push_back(m.parts.back());
    return names;
  }
  zovi::testing::TempFolder folder{"zovi-limits"};
  fs::path path;  // the archive, in `folder`
};

TEST_F(ArchiveLimitsTest, MemberLargerThanAMemberMayBeIsLeftOutAndTheRestRead) {
  constexpr uint64_t kOver = kMaxMemberBytes + 1;
  struct Case {
    const char* what;
    int format;
    bool sizeInHeader;
    const char* file;
  } cases[] = {
      {"ZIP, size in the header", ARCHIVE_FORMAT_ZIP, true, "a.zip"},
      {"ZIP, size told by the data", ARCHIVE_FORMAT_ZIP, false, "a.zip"},
      {"7z", ARCHIVE_FORMAT_7ZIP, true, "a.7z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    path = folder.path() / c.file;
    Write(c.format, {{"FIRST.TXT", 0},
                     {"BIG.MDX", kOver, c.sizeInHeader},
                     {"LAST.TXT", 0},
                     {"EXACT.PDX", kMaxMemberBytes, c.sizeInHeader}});
    ASSERT_LT(fs::file_size(path), kMaxMemberBytes / 100) << "zeros pack small";
    auto r = Reader::OpenPath(path.string());
    ASSERT_TRUE(r);
    EXPECT_EQ(Names(*r), (std::vector<std::string>{"FIRST.TXT", "LAST.TXT", "EXACT.PDX"}));
    EXPECT_EQ(r->notes(), kNoteMemberTooLarge);
    std::vector<uint8_t> data;
    ASSERT_EQ(r->Read(1, &data), ReadStatus::Ok);
    EXPECT_EQ(std::string(data.begin(), data.end()), "LAST.TXT");
    ASSERT_EQ(r->Read(2, &data), ReadStatus::Ok);
    EXPECT_EQ(data.size(), kMaxMemberBytes);
  }
}

TEST_F(ArchiveLimitsTest, ArchiveOfMoreEntriesThanAllowedIsListedUpToTheLimit) {
  path = folder.path() / "many.tar";
  std::vector<Entry> entries;
  for (size_t i = 0; i < kMaxEntries + 5; ++i)
    entries.push_back({"D/" + std::to_string(i) + ".TXT", 0});
  Write(ARCHIVE_FORMAT_TAR_USTAR, entries);
  auto r = Reader::OpenPath(path.string());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->members().size(), kMaxEntries);
  EXPECT_EQ(r->members().back().parts.back(), std::to_string(kMaxEntries - 1) + ".TXT");
  EXPECT_EQ(r->notes(), kNoteTooManyEntries);
  std::vector<uint8_t> data;
  ASSERT_EQ(r->Read(kMaxEntries - 1, &data), ReadStatus::Ok);
  EXPECT_EQ(std::string(data.begin(), data.end()), "D/19999.TXT");
}

TEST_F(ArchiveLimitsTest, MembersAddingUpPastTheWholeLimitAreListedUntilIt) {
  path = folder.path() / "huge.zip";
  const size_t fit = size_t(kMaxTotalBytes / kMaxMemberBytes);  // 32 whole members
  std::vector<Entry> entries;
  for (size_t i = 0; i < fit + 2; ++i)
    entries.push_back({std::to_string(i) + ".PDX", kMaxMemberBytes});
  Write(ARCHIVE_FORMAT_ZIP, entries);
  auto r = Reader::OpenPath(path.string());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->members().size(), fit);
  EXPECT_EQ(r->notes(), kNoteTooLarge);
  std::vector<uint8_t> data;
  ASSERT_EQ(r->Read(fit - 1, &data), ReadStatus::Ok);
  EXPECT_EQ(data.size(), kMaxMemberBytes);
}

}  // namespace
}  // namespace zovi::machine::archive
