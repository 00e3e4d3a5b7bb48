// Archive seeds: the archive harness's input is a byte choosing the name (0 .LZH, 1 .ZIP,
// 2 .7Z, 3 .TAR, 4 .TGZ) and the archive. Stored LZH, ZIP and tar are built byte by byte;
// 7z and compressed tar by libarchive's writers.
#include <archive.h>
#include <archive_entry.h>

#include "seeds.h"
#include "support/archive_maker.h"

namespace zovi::fuzz {

namespace {

using zovi::testing::ArchiveFile;

// One shared set of members is packed into each archive format, and each result gets the
// name-choosing byte in front to make a whole harness input. Variants cut short, corrupted or
// given unusual paths start the fuzzer off near the failure paths too. Written picks out the last
// member by its index, so the order here matters.
const std::vector<ArchiveFile> kFiles = {
    {"SONG.MDX", std::string("title\r\n\x1A") + std::string(200, '\x40')},
    {"SONG.PDX", std::string(800, '\0')},
    {"SUB/DEEP.MDX", "deep"},
    {"\x8B\xC8.MDX", "sjis"},
};

std::string Written(int format, bool gzip) {
  struct archive* a = archive_write_new();
  archive_write_set_format(a, format);
  if (gzip) archive_write_add_filter_gzip(a);
  std::vector<char> buf(1 << 16);
  size_t used = 0;
  archive_write_open_memory(a, buf.data(), buf.size(), &used);
  for (const ArchiveFile& f : kFiles) {
    struct archive_entry* e = archive_entry_new();
    // The fourth name is held as Shift-JIS bytes; libarchive gets its UTF-8 form instead.
    archive_entry_set_pathname(e, f.name == kFiles[3].name ? "\xE6\x9B\xB2.MDX" : f.name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, la_int64_t(f.data.size()));
    archive_write_header(a, e);
    archive_write_data(a, f.data.data(), f.data.size());
    archive_entry_free(e);
  }
  // Closing flushes what the filter and format still hold, so `used` is final only after it.
  archive_write_close(a);
  archive_write_free(a);
  return std::string(buf.data(), used);
}

}  // namespace

std::vector<Seed> ArchiveSeeds() {
  std::string lzh = testing::StoredLzh(kFiles);
  std::string zip = testing::StoredZip(kFiles, false);
  std::string badCrc = lzh;
  // Stored data appears literally, so the lower-case search hits the contents, not the name
  // DEEP.MDX; 'd' (64h) becomes 'e' (65h) while the recorded CRC stays.
  badCrc[badCrc.find("deep")] ^= 1;
  std::vector<ArchiveFile> hostile = {{"../../OUT.MDX", "up"}, {"/abs/ABS.MDX", "abs"}};
  // The prefix is a char, since a "\0" literal would add nothing.
  return {{"stored.lzh", '\0' + lzh},
          {"cut.lzh", '\0' + lzh.substr(0, lzh.size() / 2)},
          {"crc.lzh", '\0' + badCrc},
          {"cp932.zip", '\1' + zip},
          {"utf8.zip", '\1' + testing::StoredZip({{"\xE6\x9B\xB2.MDX", "u"}}, true)},
          {"songs.7z", '\2' + Written(ARCHIVE_FORMAT_7ZIP, false)},
          {"plain.tar", '\3' + testing::PlainTar(kFiles)},
          {"hostile.tar", '\3' + testing::PlainTar(hostile)},
          {"songs.tgz", '\4' + Written(ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, true)}};
}

}  // namespace zovi::fuzz
