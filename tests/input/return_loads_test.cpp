// RETURN, CTRL+RETURN and SHIFT+RETURN on a song: the load mode they set reaches the samples
// the driver is sent.
#include <gtest/gtest.h>

#include <map>

#include "input/key_dispatch.h"
#include "input_fixture.h"
#include "support/driver_call_log.h"

namespace zovi::input {
namespace {

using testing::InputFixture;

// A PDX bank: sample n of `lengths` bytes.
std::string Bank(const std::map<int, uint32_t>& lengths) {
  std::string header(768, '\0'), data;
  for (auto [n, length] : lengths) {
    uint32_t start = 768 + static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
      header[8 * n + i] = static_cast<char>(start >> (24 - 8 * i));
      header[8 * n + 4 + i] = static_cast<char>(length >> (24 - 8 * i));
    }
    data.append(length, static_cast<char>(n));
  }
  return header + data;
}

// The worked budget example: sample 5 used 12 times (50000 bytes), 9 three times (40000), 2 once
// (60000).
std::vector<uint8_t> SentSamples(bool shift, bool ctrl) {
  InputFixture f;
  f.WriteFile("BANK.PDX", Bank({{5, 50000}, {9, 40000}, {2, 60000}}));
  testing::MdxSong song;
  song.title = "BUDGET";
  song.pdx = "BANK";
  for (int n : {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 9, 9, 2}) {
    song.tracks[8].insert(song.tracks[8].end(), {static_cast<uint8_t>(0x80 + n), 0x0F});
  }
  song.tracks[8].insert(song.tracks[8].end(), {0xF1, 0x00});
  f.WriteFile("BUDGET.MDX", testing::BuildMdx(song));
  program::Program& p = f.Ready(0);  // SUB, BUDGET.MDX
  p.fileList.cursor = 1;
  testing::DriverCallLog log(f.machine());
  auto& kb = f.machine().keyboard();
  if (shift) kb.KeyDown(machine::kKeyShift);
  if (ctrl) kb.KeyDown(machine::kKeyCtrl);
  f.Press(kScanReturn);
  KeyDispatch(p);
  std::vector<uint8_t> sent;
  for (auto c : log.Of(0x03)) sent.push_back(c.al);
  return sent;
}

TEST(ReturnLoadsTest, EachReturnSendsItsSamplesWithItsCorrectionBits) {
  EXPECT_EQ(SentSamples(false, false), (std::vector<uint8_t>{0x05, 0x09, 0x02}));
  EXPECT_EQ(SentSamples(false, true), (std::vector<uint8_t>{0x85, 0x89, 0x02}));
  EXPECT_EQ(SentSamples(true, false), (std::vector<uint8_t>{}));
  EXPECT_EQ(SentSamples(true, true), (std::vector<uint8_t>{}));
}

}  // namespace
}  // namespace zovi::input
