/*
 * Checks how a PDX bank is found from the name in a song, how its samples are read, and how a
 * render copes with a bank or song that is too large. The finding and reading tests call FindPdx
 * and ReadPdxSamples directly; the rest go through RenderSong and judge the status, counts and
 * warnings it returns. Songs and banks are written into one temporary folder, so a song that names
 * BANK meets the BANK.PDX beside it.
 */
#include "pdx_bank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/driver.h"
#include "render_song.h"
#include "support/mdx_builder.h"
#include "support/pdx_builder.h"
#include "support/temp_folder.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;
using testing::BankWithEntry;

class PdxBankTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // path is returned. A file of the same name is replaced, which the looping tests rely on.
  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
    return root / name;
  }
  // A song whose PCM track plays sample `n` once.
  fs::path PcmSong(const std::string& name, int n) {
    testing::MdxSong song;
    song.pdx = "BANK";
    song.tracks[8] = {uint8_t(0x80 + n), 0x0F, 0xF1, 0x00};
    return Write(name, testing::BuildMdx(song));
  }
  const testing::TempFolder folder{"zovi-pdx-bank"};
  // Initialised from `folder`, so it must stay declared after it.
  const fs::path root = folder.path();
};

// The second Shift-JIS byte of 色 is 46h, also ASCII F: folding case over the raw bytes would turn
// it into another character.
TEST_F(PdxBankTest, BankNameIsFoundCaseBlindAsItsHostNameInUtf8) {
  Write("音色.Pdx", "bank");  // the host's name of the bank the song names in Shift-JIS
  Write("drums.pdx", "bank");
  struct Case {
    std::string name;
    const char* found;
  } cases[] = {{"\x89\xB9\x90\x46", "音色.Pdx"},
               {"\x89\xB9\x90\x46.PDX", "音色.Pdx"},
               {"DRUMS", "drums.pdx"},
               {"drums.PDX", "drums.pdx"},
               {"NONE", nullptr}};
  for (const Case& c : cases) {
    const auto bank = FindPdx(c.name, {root});
    if (!c.found) {
      EXPECT_FALSE(bank) << c.name;
      continue;
    }
    ASSERT_TRUE(bank) << c.name;
    EXPECT_EQ(bank->filename(), c.found) << c.name;
  }
}

TEST_F(PdxBankTest, SamplesAreReadAsZoviSendsThemSilentPastTheFile) {
  // The sample starts at 768, so an 800-byte file holds 800 - 768 = 32 bytes of it. An entry of
  // length 100 is then sent as 32 file bytes and 68 of silence, and one of 70000 is cut to FFFFh.
  struct Case {
    const char* what;
    uint32_t start, length;
    size_t size;  // of the file
    size_t sent;  // 0: the entry is left out
    size_t held;  // bytes of 5Ah at the start; silence follows
  } cases[] = {
      {"whole", 768, 32, 800, 32, 32},
      {"runs past the end", 768, 100, 800, 100, 32},
      {"starts past the end", 100000, 0xFFFF, 800, 0xFFFF, 0},
      {"longer than the driver takes", 768, 70000, 70768, 0xFFFF, 0xFFFF},
      {"empty", 768, 0, 800, 0, 0},
      {"the header cut short", 768, 32, 6, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<PdxEntry> got;
    std::string reason;
    // Reading succeeds in every case: an entry that is empty or cut off is left out of `got` and
    // is no error.
    ASSERT_TRUE(
        ReadPdxSamples(Write("B.PDX", BankWithEntry(c.start, c.length, c.size)), {0}, got, &reason))
        << c.what << ": " << reason;
    if (c.sent == 0) {
      EXPECT_TRUE(got.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.what;
    std::vector<uint8_t> want(c.sent, platform::kAdpcmSilence);
    std::fill_n(want.begin(), c.held, 0x5A);
    EXPECT_EQ(got[0].number, 0) << c.what;
    EXPECT_EQ(got[0].data, want) << c.what;
  }
}

TEST_F(PdxBankTest, OnlyTheSamplesTheSongPlaysAreSent) {
  Write("BANK.PDX", testing::BuildPdx({{1, 64}, {2, 64}, {3, 64}}));
  RenderResult r = RenderSong(RenderJob{PcmSong("SONG.MDX", 2), {}, {}}, RenderOptions{});
  EXPECT_EQ(r.status, kExitDone) << r.error;
  EXPECT_EQ(r.samples, 1);
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(PdxBankTest, ABankLargerThan16MBIsRefusedUnread) {
  struct Case {
    const char* what;
    // 3 GB does not fit a signed 32-bit number, so the cases hold off_t and the cast comes before
    // the shift.
    off_t size;
    bool refused;
  } cases[] = {
      {"16 MB", off_t(kMaxPdxBytes), false},
      {"a byte more", off_t(kMaxPdxBytes) + 1, true},
      {"3 GB", off_t(3) << 30, true},
  };
  const fs::path song = PcmSong("SONG.MDX", 1);
  for (const Case& c : cases) {
    // Written anew each round, since the truncate below has stretched the last one.
    const fs::path bank = Write("BANK.PDX", testing::BuildPdx({{1, 64}}));
    ASSERT_EQ(::truncate(bank.c_str(), c.size), 0) << c.what;  // sparse: no bytes written
    RenderResult r = RenderSong(RenderJob{song, {}, {}}, RenderOptions{});
    // A refused bank does not fail the song: it renders without samples, with the bank marked
    // missing and one warning.
    EXPECT_EQ(r.status, kExitDone) << c.what;
    EXPECT_EQ(r.pdxMissing, c.refused) << c.what;
    EXPECT_EQ(r.samples, c.refused ? 0 : 1) << c.what;
    const std::vector<std::string> warned{"cannot read the PDX bank " + bank.string() +
                                          ": larger than 16 MB, more than any PDX bank holds"};
    EXPECT_EQ(r.warnings, c.refused ? warned : std::vector<std::string>{}) << c.what;
  }
}

TEST_F(PdxBankTest, ASongLongerThanZoviReadsPlaysWholeWithOneWarning) {
  // 38 000 bytes whose tracks lie past the first 32 768: zovi cuts them off and refuses it.
  std::string mdx("LONG\r\n\x1A\0", 8);
  // The body is 38000 - 8 = 37992 bytes and the track its last four, at 37988. Offsets count from
  // the body and are stored high byte first, so 37988 becomes 94h 64h; read as a signed 16-bit
  // number it would be negative.
  std::vector<uint8_t> body(38000 - mdx.size(), 0);
  const size_t track = body.size() - 4;
  const uint8_t notes[] = {0x86, 0x1F, 0xF1, 0x00};
  std::copy(std::begin(notes), std::end(notes), body.begin() + std::ptrdiff_t(track));
  for (int w = 0; w < 10; ++w) {  // no voices; tracks A..H and P all play that track
    const size_t at = w == 0 ? body.size() : track;
    body[size_t(2 * w)] = uint8_t(at >> 8);
    body[size_t(2 * w + 1)] = uint8_t(at);
  }
  mdx.append(body.begin(), body.end());
  RenderResult r = RenderSong(RenderJob{Write("LONG.MDX", mdx), {}, {}}, RenderOptions{});
  EXPECT_EQ(r.status, kExitDone) << r.error;
  EXPECT_TRUE(r.ended);
  EXPECT_GT(r.lengthSamples, 0u);
  EXPECT_EQ(r.warnings,
            (std::vector<std::string>{"the song is 38000 bytes; zovi reads only its first 32768"}));
}

}  // namespace
}  // namespace zovi::tools
