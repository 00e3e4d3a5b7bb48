// LZH archives as the older archivers wrote them, beyond what lha writes today: members
// whose headers are rewritten in code as level 3 (the header layout is public; the packed
// data stay as lha wrote them), stored data under LArc's -lz4-, and the methods liblhasa
// knows by name.
#include <gtest/gtest.h>
#include <lhasa.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/archive/archive_reader.h"
#include "support/archive_maker.h"
#include "support/temp_folder.h"

namespace zovi::machine::archive {
namespace {

namespace fs = std::filesystem;
using zovi::testing::Put16;
using zovi::testing::Put32;

uint32_t Le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
  return v;
}

// An archive of level 2 headers (as lha writes them) with every header rewritten as level 3:
//   +00h word 4 (the width of the size fields)   +02h..+17h as in level 2, level byte 3
//   +18h the whole header's size (dword)         +1Ch the first extended header's size (dword)
//   extended headers: type, data, the next one's size (dword); each size counts the whole
//   extended header. The header CRC (type 00h) is taken again over the new header.
std::string AsLevel3(const std::string& level2) {
  std::string out;
  size_t at = 0;
  while (at + 0x1A <= level2.size() && level2[at] != 0) {
    const size_t size = Le(level2, at, 2);
    const std::string h = level2.substr(at, size);
    EXPECT_EQ(h[0x14], 2) << "lha wrote a level 2 header";
    std::vector<std::string> ext;  // type and data of each
    for (size_t e = 0x1A, n = Le(h, 0x18, 2); n != 0; e += n, n = Le(h, e - 2, 2))
      ext.push_back(h.substr(e, n - 2));
    std::string g;
    Put16(&g, 4);
    g += h.substr(2, 0x16);
    g[0x14] = 3;
    const size_t whole = 0x20 + [&] {
      size_t sum = 0;
      for (const std::string& x : ext) sum += x.size() + 4;
      return sum;
    }();
    Put32(&g, uint32_t(whole));
    size_t crcAt = 0;
    for (const std::string& x : ext) {
      Put32(&g, uint32_t(x.size() + 4));
      if (x[0] == 0) crcAt = g.size() + 1;
      g += x;
      if (x[0] == 0) g[crcAt] = g[crcAt + 1] = 0;
    }
    Put32(&g, 0);
    if (crcAt) {
      const uint16_t crc = zovi::testing::Crc16(g);
      g[crcAt] = char(crc & 0xFF);
      g[crcAt + 1] = char(crc >> 8);
    }
    const size_t packed = Le(h, 0x07, 4);
    out += g + level2.substr(at + size, packed);
    at += size + packed;
  }
  return out + '\0';
}

class LzhHeadersTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "SUB"); }
  // The members' paths and data.
  std::vector<std::pair<std::string, std::string>> Read(const fs::path& path) {
    auto r = Reader::OpenPath(path.string());
    std::vector<std::pair<std::string, std::string>> got;
    if (!r) return got;
    EXPECT_EQ(r->notes(), 0u);
    for (size_t i = 0; i < r->members().size(); ++i) {
      const Member& m = r->members()[i];
      std::string path;
      for (const std::string& p : m.parts) path += (path.empty() ? "" : "/") + p;
      std::vector<uint8_t> data;
      if (!m.directory && r->Read(i, &data) != ReadStatus::Ok) path += " (damaged)";
      got.emplace_back(path, std::string(data.begin(), data.end()));
    }
    return got;
  }
  zovi::testing::TempFolder folder{"zovi-lzh"};
  const fs::path dir = folder.path();
};

TEST_F(LzhHeadersTest, Level3HeadersReadAsTheLevel2HeadersTheyWere) {
  std::string song;
  for (int i = 0; i < 400; ++i) song += "t" + std::to_string(i * 7919 % 1000) + " ";
  zovi::testing::WriteBytes((dir / "SONG.MDX").string(), song);
  zovi::testing::WriteBytes((dir / "SUB" / "DEEP.PDX").string(), std::string(3000, 'p'));
  const std::vector<std::pair<std::string, std::string>> want = {
      {"SONG.MDX", song}, {"SUB/DEEP.PDX", std::string(3000, 'p')}};
  for (const char* method : {"o5", "z"}) {  // -lh5-, and stored (-lh0-)
    SCOPED_TRACE(method);
    const fs::path level2 = dir / "L2.LZH", level3 = dir / "L3.LZH";
    fs::remove(level2);
    ASSERT_TRUE(zovi::testing::RunIn(
        dir.string(), std::string("lha a2") + method + "q L2.LZH SONG.MDX SUB/DEEP.PDX"));
    const std::string bytes = zovi::testing::ReadBytes(level2.string());
    ASSERT_EQ(bytes.substr(2, 5), std::string(*method == 'z' ? "-lh0-" : "-lh5-"));
    zovi::testing::WriteBytes(level3.string(), AsLevel3(bytes));
    ASSERT_EQ(zovi::testing::ReadBytes(level3.string())[0x14], 3);
    EXPECT_EQ(Read(level2), want);
    EXPECT_EQ(Read(level3), want);
  }
}

TEST_F(LzhHeadersTest, LarcStoredMembersRead) {
  const std::string data = "stored under LArc's own method";
  zovi::testing::WriteBytes((dir / "LZ4.LZH").string(),
                            zovi::testing::LzhMember("LZ4.MDX", data, "-lz4-", data) + '\0');
  EXPECT_EQ(Read(dir / "LZ4.LZH"),
            (std::vector<std::pair<std::string, std::string>>{{"LZ4.MDX", data}}));
}

// The methods of the PC-98 and X68000 archivers that lha cannot write any more (-lh1-,
// -lzs-, -lz5-, and PMarc's) have decoders in liblhasa; what they decode is not checked here.
TEST(LzhMethodsTest, LiblhasaHasADecoderForEveryMethodOfTheOldArchivers) {
  for (const char* known : {"-lh0-", "-lh1-", "-lh4-", "-lh5-", "-lh6-", "-lh7-", "-lzs-", "-lz4-",
                            "-lz5-", "-pm0-", "-pm1-", "-pm2-"}) {
    std::string name = known;
    EXPECT_NE(lha_decoder_for_name(name.data()), nullptr) << known;
  }
  for (const char* unknown : {"-lh9-", "-abc-", "-zip-"}) {
    std::string name = unknown;
    EXPECT_EQ(lha_decoder_for_name(name.data()), nullptr) << unknown;
  }
}

}  // namespace
}  // namespace zovi::machine::archive
