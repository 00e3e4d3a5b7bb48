#include "machine/mxdrv/mdx_file.h"

#include <gtest/gtest.h>

#include <string>

namespace zovi::machine::mxdrv {
namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(MdxFileTest, TheDataBeginsAfterTheNulThatEndsThePdxName) {
  using namespace std::string_literals;
  struct Case {
    std::string mdx;
    std::optional<size_t> start;
  } cases[] = {
      {"T\r\n\x1A"
       "BANK\0"s,
       9},
      {"T\r\n\x1A\0"s, 5},
      {"A\0B\r\n\x1A"
       "BANK\0"s,
       11},  // a NUL in the title ends nothing
      {"T\r\n\x1A"
       "BA\x1AK\0"s,
       9},  // nor a second 1Ah in the name
      {"T\r\n"
       "BANK\0body"s,
       std::nullopt},
      {"T\r\n\x1A"
       "BANK"s,
       std::nullopt},
      {""s, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MdxDataStart(Bytes(c.mdx)), c.start) << c.mdx;
    if (!c.start) continue;
    // The driver's parse takes its data from there: every offset 20, where F1h 00h ends them.
    std::string table;
    for (int w = 0; w < 10; ++w) table += "\0\x14"s;
    const std::string data = table + "\xF1\0"s;
    auto song = ParseMdx(Bytes(c.mdx + data));
    ASSERT_TRUE(song) << c.mdx;
    EXPECT_EQ(song->body, std::vector<uint8_t>(data.begin(), data.end())) << c.mdx;
  }
}

}  // namespace
}  // namespace zovi::machine::mxdrv
