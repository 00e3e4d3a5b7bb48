/*
 * Runs a table of Shift-JIS byte strings through TitleLine and compares each result with the
 * expected UTF-8. The rows cover character conversion, where the line ends, and which control
 * bytes and escape sequences disappear. One JisUnicode object serves the whole table, and each
 * row's label goes into the trace so that a mismatch names its case.
 */
#include "machine/chargen/title_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zovi::machine::chargen {
namespace {

// Titles are file data: whatever they hold, the line has no control character, so no escape
// sequence can be smuggled through it to a terminal.
TEST(TitleLineTest, TheFirstLineAsPrintableUtf8WithEscapesLeftOutWhole) {
  const struct {
    const char* what;
    // A std::string because one row has a 00h in its middle and passes its length, 3, so that the
    // constructor does not stop there. Some literals are split after a hex escape: \x07 followed
    // directly by b would be read as the single escape \x07b.
    std::string sjis;
    const char* utf8;
  } cases[] = {
      {"ASCII", "Side Step", "Side Step"},
      {"kanji and kana", "\x92\xA9\x82\xCC\x8E\x55\x95\xE0  (demo)", "朝の散歩  (demo)"},
      {"half-width kana, 5Ch is the yen sign", "\xB6\xC0\xB6\xC5 C:\\", "ｶﾀｶﾅ C:¥"},
      {"ANK 80h is a block, no C1 control", "\x80", "\u2581"},
      {"colours, and a tab is a space", "\x1B[32mGreen\x1B[m\ttitle", "Green title"},
      {"the first line only, trimmed", "  First line \r\nsecond line", "First line"},
      {"LF ends the line too", "one\ntwo", "one"},
      {"1Ah ends an MDX title", "\x1A after the end", ""},
      {"00h ends it", std::string("A\0B", 3), "A"},
      {"a terminal's command up to BEL",
       "a\x1B]2;x\x07"
       "b",
       "ab"},
      {"a terminal's command up to ESC \\", "a\x1B]0;x\x1B\\b", "ab"},
      {"CSI with parameters and a private mark", "\x1B[>5h\x1B[2;10HX\x1B[2J", "X"},
      {"cursor position ESC = row column", "\x1B=!!Pos", "Pos"},
      {"kanji and graphic mode", "\x1B)3A\x1B)0B", "AB"},
      {"ESC and one byte",
       "\x1B*C\x1B"
       "DD",
       "CD"},
      {"a sequence cut short takes the rest", "end\x1B[12", "end"},
      {"an OSC never ended takes the rest", "end\x1B]2;evil", "end"},
      {"C0 controls and DEL are left out", "Tab\there\x07\x7F!", "Tab here!"},
      {"a lead byte without its trail", "bad \x81", "bad"},
      {"a lead byte before a non-trail byte keeps the byte",
       "\x81\x7F"
       "A",
       "A"},
      {"a lone C1-range lead byte", "\x1B[2J\x9B", ""},
  };
  JisUnicode unicode;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TitleLine(unicode, c.sjis), c.utf8);
  }
}

}  // namespace
}  // namespace zovi::machine::chargen
