// Register scripts for the chip alone: what a line means, which lines are refused and where,
// and that playing one is the same as writing and rendering by hand.
#include "opm_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/sound/opm_test_util.h"

namespace zovi::sound {
namespace {

TEST(OpmScript, ReadsWritesAndRendersAroundCommentsAndBlankLines) {
  const auto steps = ParseOpmScript(
      "# set-up\n"
      "w 20 C7\n"
      "\n"
      "  w\t8 7f   # key on\r\n"
      "w f 0\n"
      "s 2000\n"
      "s 0",
      nullptr);
  ASSERT_TRUE(steps);
  ASSERT_EQ(steps->size(), 5u);
  const struct {
    OpmScriptStep::Kind kind;
    int reg, value, samples;
  } expected[] = {{OpmScriptStep::kWrite, 0x20, 0xC7, 0},
                  {OpmScriptStep::kWrite, 0x08, 0x7F, 0},
                  {OpmScriptStep::kWrite, 0x0F, 0x00, 0},
                  {OpmScriptStep::kRender, 0, 0, 2000},
                  {OpmScriptStep::kRender, 0, 0, 0}};
  for (size_t i = 0; i < steps->size(); ++i) {
    EXPECT_EQ((*steps)[i].kind, expected[i].kind) << i;
    if (expected[i].kind == OpmScriptStep::kWrite) {
      EXPECT_EQ((*steps)[i].reg, expected[i].reg) << i;
      EXPECT_EQ((*steps)[i].value, expected[i].value) << i;
    } else {
      EXPECT_EQ((*steps)[i].samples, expected[i].samples) << i;
    }
  }
}

// The first bad line is reported with its number (comments and blank lines counted) and what
// is wrong with it.
TEST(OpmScript, RefusesBadLinesNamingTheLine) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"x 1 2", 1, "unknown command 'x'"},
      {"W 20 c7", 1, "unknown command 'W'"},
      {"w 20", 1, "w takes a register and a value"},
      {"w 20 c7 1", 1, "w takes a register and a value"},
      {"w 120 0", 1, "not a hex byte (00 to FF): '120'"},
      {"w 20 0x7", 1, "not a hex byte (00 to FF): '0x7'"},
      {"w g 0", 1, "'g'"},
      {"s", 1, "s takes one sample count"},
      {"s 10 20", 1, "s takes one sample count"},
      {"s -5", 1, "not a sample count (0 to 1000000000): '-5'"},
      {"s 1.5", 1, "'1.5'"},
      {"s 1000000001", 1, "'1000000001'"},
      {"s 99999999999", 1, "'99999999999'"},
      {"# comment\n\nw 20 c7\ns 10\nw 08\ns 10\n", 5, "w takes"},
      {"w 20 c7\r\nwx 1 2\r\n", 2, "unknown command 'wx'"},
  };
  for (const auto& c : cases) {
    OpmScriptError error;
    EXPECT_FALSE(ParseOpmScript(c.text, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.what.find(c.says), std::string::npos) << c.text << ": " << error.what;
  }
}

TEST(OpmScript, LongestRenderIsAccepted) {
  const auto steps = ParseOpmScript("s 1000000000", nullptr);
  ASSERT_TRUE(steps);
  EXPECT_EQ((*steps)[0].samples, kOpmScriptMaxRender);
}

// Writes take effect before the next sample, renders hand on exactly their samples in pieces
// of at most kOpmScriptPiece: the output is that of the same writes and renders done by hand.
TEST(OpmScript, PlaysLikeWritesAndRendersByHand) {
  const std::string text =
      "w 20 c7\nw 28 4a\nw 78 0\nw 98 1f\nw f8 f\n"
      "s 100\nw 8 40\ns 10000\nw 8 0\ns 3\nw 28 5a\nw 8 40\ns 4097\n";
  const auto steps = ParseOpmScript(text, nullptr);
  ASSERT_TRUE(steps);
  Opm scripted;
  std::vector<int32_t> left, right;
  int largest = 0;
  PlayOpmScript(scripted, *steps, [&](const int32_t* l, const int32_t* r, int n) {
    left.insert(left.end(), l, l + n);
    right.insert(right.end(), r, r + n);
    largest = std::max(largest, n);
  });
  EXPECT_EQ(largest, kOpmScriptPiece);

  Opm byHand;
  testing::Stereo expected;
  auto render = [&](int n) {
    const testing::Stereo s = testing::RenderStereo(byHand, n);
    expected.left.insert(expected.left.end(), s.left.begin(), s.left.end());
    expected.right.insert(expected.right.end(), s.right.begin(), s.right.end());
  };
  for (const auto& [reg, value] :
       {std::pair{0x20, 0xC7}, {0x28, 0x4A}, {0x78, 0}, {0x98, 0x1F}, {0xF8, 0x0F}})
    byHand.Write(static_cast<uint8_t>(reg), static_cast<uint8_t>(value));
  render(100);
  byHand.Write(0x08, 0x40);
  render(10000);
  byHand.Write(0x08, 0x00);
  render(3);
  byHand.Write(0x28, 0x5A);
  byHand.Write(0x08, 0x40);
  render(4097);
  EXPECT_EQ(left, expected.left);
  EXPECT_EQ(right, expected.right);
  EXPECT_GT(testing::Peak(left), 4000);  // the note sounded
}

}  // namespace
}  // namespace zovi::sound
