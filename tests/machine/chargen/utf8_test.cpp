/*
 * Appends one code point of each UTF-8 length, one to four bytes, and compares the joined bytes.
 */
#include "machine/chargen/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zovi::machine::chargen {
namespace {

TEST(Utf8Test, CodePointsOfEveryLength) {
  std::string s;
  for (char32_t c : {U'A', U'\u00A5', U'\u2588', U'\U0001F600'}) AppendUtf8(s, c);
  EXPECT_EQ(s, "A\xC2\xA5\xE2\x96\x88\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zovi::machine::chargen
