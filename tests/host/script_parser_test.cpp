/*
 * Feeds script text to ParseScript and checks the commands or the error that comes back. A good
 * script has an empty error and commands that carry their line number. A bad one has an error that
 * starts with the script's name and the line, and no commands.
 */
#include "host/script_parser.h"

#include <gtest/gtest.h>

namespace zovi::host {
namespace {

// For a line that must give exactly one command. A failed expectation does not stop the test, so
// an empty list yields a default command instead of an index past the end.
ScriptCommand One(std::string_view line) {
  ParsedScript s = ParseScript(line, "t");
  EXPECT_EQ(s.error, "") << line;
  EXPECT_EQ(s.commands.size(), 1u) << line;
  return s.commands.empty() ? ScriptCommand{} : s.commands[0];
}

// A plus sign both joins modifiers and ends the name NUM+, so SHIFT+NUM+ must split into SHIFT and
// key 0x49. Names match in either case. With down and up a modifier is the key itself: GRPH gives
// code 0x73 and leaves the grph flag false.
TEST(ScriptParserTest, KeyCommandsNameTheKeyAndItsModifiers) {
  struct Case {
    const char* line;
    ScriptOp op;
    uint8_t key;
    bool shift, ctrl, grph;
  } cases[] = {
      {"key ESC", ScriptOp::Key, 0x00, false, false, false},
      {"key return", ScriptOp::Key, 0x1C, false, false, false},
      {"key SHIFT+F1", ScriptOp::Key, 0x62, true, false, false},
      {"key CTRL+SHIFT+RETURN", ScriptOp::Key, 0x1C, true, true, false},
      {"key GRPH+Z", ScriptOp::Key, 0x29, false, false, true},
      {"key NUM+", ScriptOp::Key, 0x49, false, false, false},
      {"key SHIFT+NUM+", ScriptOp::Key, 0x49, true, false, false},
      {"  key ROLLUP   # page on", ScriptOp::Key, 0x36, false, false, false},
      {"down GRPH", ScriptOp::Down, 0x73, false, false, false},
      {"up SHIFT", ScriptOp::Up, 0x70, false, false, false},
  };
  for (const Case& c : cases) {
    ScriptCommand cmd = One(c.line);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(cmd.op, c.op);
    EXPECT_EQ(cmd.key, c.key);
    EXPECT_EQ(cmd.shift, c.shift);
    EXPECT_EQ(cmd.ctrl, c.ctrl);
    EXPECT_EQ(cmd.grph, c.grph);
    EXPECT_EQ(cmd.line, 1);
  }
}

// The mouse position is the last valid dot and the wait is the longest allowed, a day in
// milliseconds; both limits are inclusive.
TEST(ScriptParserTest, OtherCommandsCarryTheirArguments) {
  ScriptCommand m = One("mouse 639 399 right");
  EXPECT_EQ(m.op, ScriptOp::Mouse);
  EXPECT_EQ(m.x, 639);
  EXPECT_EQ(m.y, 399);
  EXPECT_EQ(m.button, MouseButton::Right);
  EXPECT_EQ(One("mouse 0 0").button, MouseButton::None);
  EXPECT_EQ(One("wait 86400000").ms, 86400000u);
  // A file name runs to the end of the line, spaces included, but a trailing comment and the blank
  // before it are cut off.
  ScriptCommand shot = One("shot out dir/screen 1.png");
  EXPECT_EQ(shot.op, ScriptOp::Shot);
  EXPECT_EQ(shot.path, "out dir/screen 1.png");
  EXPECT_EQ(One("text a.txt # the list").path, "a.txt");
  EXPECT_EQ(One("state s.json").op, ScriptOp::State);
  EXPECT_EQ(One("audio a.wav").op, ScriptOp::Audio);
}

// Text after type is taken literally, so # is a character here and starts no comment. The six
// characters become six keys: # is shifted 0x03 and ! is shifted 0x01, the key that gave the plain
// 1.
TEST(ScriptParserTest, TypeBecomesOneKeyPerCharacterWithShiftWhereNeeded) {
  ParsedScript s = ParseScript("type aB 1#!", "t");
  ASSERT_EQ(s.error, "");
  std::vector<std::pair<uint8_t, bool>> keys;
  for (const ScriptCommand& c : s.commands) keys.emplace_back(c.key, c.shift);
  EXPECT_EQ(
      keys,
      (std::vector<std::pair<uint8_t, bool>>{
          {0x1D, false}, {0x2D, true}, {0x34, false}, {0x01, false}, {0x03, true}, {0x01, true}}));
}

TEST(ScriptParserTest, LinesAreCountedAcrossCommentsAndBlanks) {
  ParsedScript s = ParseScript("# start\n\nwait 10\r\n   # more\nkey A\n", "t");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[1].line, 5);
  EXPECT_TRUE(ParseScript("", "t").commands.empty());
}

// Limits are tested one step outside, such as x 640 and 86400001 ms. A character that no key types
// is reported by its first byte alone, here C3 of a two-byte UTF-8 sequence.
TEST(ScriptParserTest, ABadLineIsReportedWithItsNumberAndNothingRuns) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"key", "key needs one key name"},
      {"key FOO", "unknown key name \"FOO\""},
      {"key ALT+A", "unknown modifier \"ALT\""},
      {"key A B", "key needs one key name"},
      {"down", "down needs one key name"},
      {"up SHIFT CTRL", "up needs one key name"},
      {"type", "type needs some text"},
      {"type caf\xC3\xA9", "no key types \"\xC3\""},
      {"mouse 640 0", "mouse needs X 0-639 and Y 0-399"},
      {"mouse 1", "mouse needs X 0-639 and Y 0-399"},
      {"mouse 1 2 middle", "mouse button must be left or right"},
      {"mouse 1 2 left right", "mouse takes X Y and one button at most"},
      {"wait -5", "wait needs milliseconds, 0 to 86400000"},
      {"wait 10ms", "wait needs milliseconds, 0 to 86400000"},
      {"wait 86400001", "wait needs milliseconds, 0 to 86400000"},
      {"shot", "a file name is missing"},
      {"text  # nothing", "a file name is missing"},
  };
  for (const Case& c : cases) {
    // The bad line stands third, between good ones: the error must say 3, and the valid commands
    // around it must be dropped as well.
    ParsedScript s = ParseScript(std::string("wait 1\n\n") + c.line + "\nkey A\n", "run.txt");
    EXPECT_EQ(s.error, std::string("run.txt:3: ") + c.reason) << c.line;
    EXPECT_TRUE(s.commands.empty());
  }
}

}  // namespace
}  // namespace zovi::host
