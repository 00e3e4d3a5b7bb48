/*
 * Drives the console and function-key calls of the platform layer, and the escape sequences they
 * pass on, against an emulated machine, then checks the result in the machine's text memory.
 * Output goes in through a Platform bound to a Machine, and the tests read back the code and
 * attribute cells it leaves, by 1-based screen position. Cursor positions, by contrast, are
 * relative to the current window. Each test starts from a fresh machine, but within a test the
 * window, attribute and cursor carry over from one call to the next, so the order of calls
 * matters.
 */
#include "machine/console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine.h"
#include "platform/console.h"
#include "platform/fkey.h"

namespace zovi::machine::console {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  Machine m;
  // Bound to m by address, so m must stay declared before it.
  platform::Platform p{&m};

  // Screen position, 1-based.
  uint16_t Code(int col, int row) {
    // A cell is two bytes and a row 80 cells: column 3 of row 2 is at (80 + 2) * 2 = 164.
    return m.memory().Read16(FarPtr{kTextCodeSeg, uint16_t(((row - 1) * 80 + col - 1) * 2)});
  }
  uint8_t Attr(int col, int row) {
    return m.memory().Read8(FarPtr{kTextAttrSeg, uint16_t(((row - 1) * 80 + col - 1) * 2)});
  }
  // Takes the low byte of each code, so it suits single-byte text; the cells of a double-byte
  // character need Code.
  std::string Row(int row, int from = 1, int to = 80) {
    std::string s;
    for (int c = from; c <= to; ++c) s += char(Code(c, row) & 0xFF);
    return s;
  }
};

TEST_F(ConsoleTest, TextGoesToTheCursorInTheCurrentAttribute) {
  platform::ConTextMode(p);
  platform::ConGotoXY(p, 3, 2);
  platform::ConSetAttr(p, 0x0A);
  platform::ConPuts(p, "Hi");
  EXPECT_EQ(Code(3, 2), 0x0048);
  EXPECT_EQ(Code(4, 2), 0x0069);
  EXPECT_EQ(Attr(3, 2), 0x81);
  EXPECT_EQ(Attr(5, 2), kEraseAttr);
  EXPECT_EQ(platform::ConWhereX(p), 5);
  EXPECT_EQ(platform::ConWhereY(p), 2);
}

TEST_F(ConsoleTest, AttributeWordsGiveTheDocumentedBytes) {
  struct Case {
    uint16_t word;
    // The low three bits of the word pick blue, green and red, which land in bits 5, 7 and 6 of
    // the byte; bit 3 changes nothing. 100h adds blink (02h), 200h reverse (04h), 400h underline
    // (08h) and 800h sets 10h. Bit 0 is set throughout. So 605h is red and blue (60h) with reverse
    // and underline: 60h + 01h + 04h + 08h = 6Dh.
    uint8_t byte;
  } cases[] = {{0x0F, 0xE1},  {0x0A, 0x81},  {0x03, 0xA1},  {0x04, 0x41},  {0x0E, 0xC1},
               {0x204, 0x45}, {0x403, 0xA9}, {0x404, 0x49}, {0x104, 0x43}, {0x605, 0x6D},
               {0x30F, 0xE7}, {0x09, 0x21},  {0x00, 0x01},  {0x801, 0x31}};
  for (const Case& c : cases) {
    platform::ConGotoXY(p, 1, 1);
    platform::ConSetAttr(p, c.word);
    platform::ConPuts(p, "x");
    EXPECT_EQ(Attr(1, 1), c.byte) << std::hex << c.word;
  }
  // The last case left 801h current, so a call that did nothing would show 31h here.
  platform::ConNormalAttr(p);
  platform::ConGotoXY(p, 1, 1);
  platform::ConPuts(p, "x");
  EXPECT_EQ(Attr(1, 1), 0xE1);
}

TEST_F(ConsoleTest, WindowKeepsOutputInsideAndScrollsOnlyItself) {
  platform::ConPuts(p, "\x1b[5;1Houtside-above");
  EXPECT_EQ(platform::ConWindow(p, 11, 6, 20, 8), 0);
  EXPECT_EQ(platform::ConWhereX(p), 1);
  EXPECT_EQ(platform::ConWhereY(p), 1);
  // Four lines in a three-row window scroll it once, which drops line1. There is no line end after
  // line4, as that would scroll again.
  platform::ConPuts(p, "line1\r\nline2\r\nline3\r\nline4");
  EXPECT_EQ(Row(6, 11, 20), "line2     ");
  EXPECT_EQ(Row(7, 11, 20), "line3     ");
  EXPECT_EQ(Row(8, 11, 20), "line4     ");
  EXPECT_EQ(Row(5, 1, 13), "outside-above");  // the row above the window did not move
  // Columns 10 and 21 border the window on either side.
  EXPECT_EQ(Code(10, 6), 0x0020);
  EXPECT_EQ(Code(21, 6), 0x0020);
  // Wrapping at the window's right edge.
  platform::ConClear(p);
  // Twelve characters in ten columns leave KL for the second row. Starting on row 6 also relies on
  // ConClear having homed the cursor.
  platform::ConPuts(p, "abcdefghijKL");
  EXPECT_EQ(Row(6, 11, 20), "abcdefghij");
  EXPECT_EQ(Row(7, 11, 12), "KL");
  EXPECT_EQ(Code(21, 6), 0x0020);
}

TEST_F(ConsoleTest, InvalidWindowsAndPositionsAreIgnored) {
  platform::ConWindow(p, 1, 18, 80, 23);
  struct Rect {
    int l, t, r, b;
  } bad[] = {{0, 1, 10, 5}, {1, 1, 81, 5}, {10, 5, 9, 6}, {1, 20, 80, 25}, {1, 26, 80, 27}};
  for (const Rect& w : bad) EXPECT_EQ(platform::ConWindow(p, w.l, w.t, w.r, w.b), -1);
  platform::ConGotoXY(p, 4, 2);
  EXPECT_EQ(platform::ConGotoXY(p, 81, 1), -1);
  // The window has six rows, 18 to 23, so row 7 is outside it although the screen has such a row.
  EXPECT_EQ(platform::ConGotoXY(p, 1, 7), -1);
  EXPECT_EQ(platform::ConGotoXY(p, 0, 1), -1);
  EXPECT_EQ(platform::ConWhereX(p), 4);
  EXPECT_EQ(platform::ConWhereY(p), 2);
  platform::ConPuts(p, "Z");
  // Row 2 of a window whose top is 18 is screen row 19.
  EXPECT_EQ(Code(4, 19), 'Z');  // still the list window
}

TEST_F(ConsoleTest, DoubleByteCharactersTakeTwoCellsAndHalfWidthRowsOne) {
  platform::ConPuts(p,
                    "\x82\xa0"
                    "\x85\x60"
                    "\x86\xb1"
                    "A");  // あ, half-width A, ┏
  // A double-byte cell holds the second JIS byte high and the first less 20h low, and the right
  // half adds 80h: JIS 2422h gives 2204h and 2284h. The half-width A has the same form but takes
  // one cell, without a right half.
  EXPECT_EQ(Code(1, 1), 0x2204);
  EXPECT_EQ(Code(2, 1), 0x2284);
  EXPECT_EQ(Code(3, 1), 0x4109);
  EXPECT_EQ(Code(4, 1), 0x330C);
  EXPECT_EQ(Code(5, 1), 0x338C);
  EXPECT_EQ(Code(6, 1), 0x0041);
}

TEST_F(ConsoleTest, DoubleByteCharacterAtTheWindowEdgeMovesToTheNextRow) {
  platform::ConWindow(p, 1, 1, 5, 3);
  platform::ConSetAttr(p, 0x04);
  platform::ConPuts(p, "abcd\x82\xa0");
  // One column is left after abcd, too few for two cells, so it is blanked in the current
  // attribute and the character starts the next row.
  EXPECT_EQ(Code(5, 1), 0x0020);
  EXPECT_EQ(Attr(5, 1), 0x41);
  EXPECT_EQ(Code(1, 2), 0x2204);
  EXPECT_EQ(Code(2, 2), 0x2284);
  EXPECT_EQ(Code(6, 1), 0x0020);  // nothing beyond the window
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
  platform::ConWindow(p, 1, 1, 80, 24);
  platform::ConPuts(p, "ab\tc");
  EXPECT_EQ(Code(9, 1), 'c');
  platform::ConPuts(p, "\rX");
  EXPECT_EQ(Code(1, 1), 'X');
  platform::ConPuts(p, "\n");
  EXPECT_EQ(platform::ConWhereX(p), 2);  // LF keeps the column
  EXPECT_EQ(platform::ConWhereY(p), 2);
  // CR goes to column 1 of row 2, and the backspace from there steps back to the end of row 1.
  platform::ConPuts(p, "\r\b");
  EXPECT_EQ(platform::ConWhereX(p), 80);
  EXPECT_EQ(platform::ConWhereY(p), 1);
  platform::ConPuts(p, "\x1c");  // written as a character cell
  EXPECT_EQ(Code(80, 1), 0x001C);
  int beeps = m.console().beeps();
  platform::ConPuts(p, "\a");
  EXPECT_EQ(m.console().beeps(), beeps + 1);
}

TEST_F(ConsoleTest, EscapeSequencesPositionEraseAndSetAttributes) {
  platform::ConWindow(p, 1, 1, 80, 24);
  platform::ConPuts(p, "\x1b[3;5Hxyz");
  EXPECT_EQ(Code(5, 3), 'x');
  // K erases from the cursor to the right and leaves the cursor in place, so the R below lands in
  // column 6.
  platform::ConPuts(p, "\x1b[3;6H\x1b[K");
  EXPECT_EQ(Code(5, 3), 'x');
  EXPECT_EQ(Code(6, 3), 0x20);
  platform::ConPuts(p, "\x1b[7;31mR\x1b[0m\x1b[44mB\x1b[mN");
  // A background colour is stored as that colour reversed: 44 gives blue (21h) with the reverse
  // bit (04h), 25h.
  EXPECT_EQ(Attr(6, 3), 0x45);
  EXPECT_EQ(Attr(7, 3), 0x25);
  EXPECT_EQ(Attr(8, 3), 0xE1);
  // Row and column are sent with 1Fh added: 24h - 1Fh = 5 and 29h - 1Fh = 10.
  platform::ConPuts(p, "\x1b=\x24\x29Q");  // row 5, column 10
  EXPECT_EQ(Code(10, 5), 'Q');
  platform::ConPuts(p, "\x1b[99;99H");
  EXPECT_EQ(platform::ConWhereY(p), 24);  // clamped; row 25 is the function-key row
  EXPECT_EQ(platform::ConWhereX(p), 80);
  platform::ConPuts(p, "\x1b[2J");
  EXPECT_EQ(Code(10, 5), 0x20);
  EXPECT_EQ(platform::ConWhereX(p), 1);
  EXPECT_EQ(Attr(5, 25), 0xE5);  // function-key row redrawn
}

TEST_F(ConsoleTest, CursorAndLineModeEscapes) {
  platform::ConSetCursor(p, 0);
  EXPECT_FALSE(m.console().cursorShown());
  platform::ConSetCursor(p, 1);
  EXPECT_TRUE(m.console().cursorShown());
  platform::ConPuts(p, "\x1b[>3h");
  EXPECT_EQ(m.console().lines(), 20);
  platform::ConTextMode(p);
  EXPECT_EQ(m.console().lines(), 25);
}

TEST_F(ConsoleTest, SaveAndRestoreRectangleRoundTrip) {
  platform::ConWindow(p, 1, 1, 80, 24);
  platform::ConGotoXY(p, 14, 5);
  platform::ConSetAttr(p, 0x204);
  platform::ConPuts(p, "saved \x82\xa0");
  m.memory().Write8(FarPtr{kTextAttrSeg, uint16_t((4 * 80 + 13) * 2 + 1)}, 0x5A);  // odd byte
  // 53 columns by 17 rows, four bytes a cell: the two code bytes, then both bytes of the attribute
  // word, including the odd one.
  std::vector<uint8_t> before(53 * 17 * 4);
  ASSERT_EQ(platform::ConSaveRect(p, 14, 5, 66, 21, before.data()), 0);
  EXPECT_EQ(before[0], 's');
  EXPECT_EQ(before[2], 0x45);
  EXPECT_EQ(before[3], 0x5A);
  platform::ConWindow(p, 16, 6, 64, 19);  // restore is in screen positions, whatever the window
  platform::ConPuts(p, "\x1b[2J");
  platform::ConClear(p);
  // This cell lies outside the window, so it was 2J that blanked it; ConClear stays inside.
  EXPECT_EQ(Code(14, 5), 0x20);
  ASSERT_EQ(platform::ConRestoreRect(p, 14, 5, 66, 21, before.data()), 0);
  std::vector<uint8_t> after(before.size());
  platform::ConSaveRect(p, 14, 5, 66, 21, after.data());
  EXPECT_EQ(after, before);
  EXPECT_EQ(Row(5, 14, 19), "saved ");
  EXPECT_EQ(Code(20, 5), 0x2204);
  EXPECT_EQ(platform::ConSaveRect(p, 1, 1, 81, 2, after.data()), -1);
}

TEST_F(ConsoleTest, ClearBlanksOnlyTheWindow) {
  platform::ConWindow(p, 1, 1, 80, 24);
  for (int i = 0; i < 24; ++i)
    platform::ConPuts(
        p, "################################################################################");
  platform::ConWindow(p, 16, 6, 64, 19);
  platform::ConClear(p);
  // Two opposite corners of the window, then neighbours just outside its left, right and bottom
  // edges.
  EXPECT_EQ(Code(16, 6), 0x20);
  EXPECT_EQ(Code(64, 19), 0x20);
  EXPECT_EQ(Code(15, 6), '#');
  EXPECT_EQ(Code(65, 19), '#');
  EXPECT_EQ(Code(16, 20), '#');
  EXPECT_EQ(Attr(16, 6), kEraseAttr);
}

TEST_F(ConsoleTest, PrintfFormatsWidthsAndFlags) {
  struct Case {
    std::string want;
    std::string got;
  };
  char buf[64];
  std::vector<Case> cases;
  // The ConFormat call in the argument list fills buf before this body runs, and the copy is taken
  // at once because the next call reuses buf. The count returned sets the length of the copy, so a
  // wrong count fails too.
  auto fmt = [&](const char* want, int n) { cases.push_back({want, std::string(buf, size_t(n))}); };
  fmt("HELP            xx", platform::ConFormat(buf, sizeof buf, "%-14s%2s%s", "HELP", "", "xx"));
  fmt("  -5|-5  |+5|0042|-042",
      platform::ConFormat(buf, sizeof buf, "%4d|%-4d|%+d|%04d|%04d", -5, -5, 5, 42, -42));
  fmt("Error: drive not ready on drive A",
      platform::ConFormat(buf, sizeof buf, "Error: %s on drive %c", "drive not ready", 'A'));
  fmt("100%  x", platform::ConFormat(buf, sizeof buf, "100%%%3c", 'x'));
  const char* unknown = "%q";  // not a literal: the compiler's format check would refuse it
  fmt("%q", platform::ConFormat(buf, sizeof buf, unknown));
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  // The return value is the full length, 9, even when the buffer holds only three characters and
  // the terminator.
  EXPECT_EQ(platform::ConFormat(buf, 4, "%s", "truncated"), 9);
  EXPECT_STREQ(buf, "tru");

  platform::ConWindow(p, 1, 1, 80, 24);
  EXPECT_EQ(platform::ConPrintf(p, "%-8s|%3d", "AB", 7), 12);
  EXPECT_EQ(Row(1, 1, 12), "AB      |  7");
}

TEST_F(ConsoleTest, StandardOutputIsMirroredAsUtf8) {
  std::string seen;
  m.console().SetMirror([&](std::string_view s) { seen += s; });
  m.console().Write("\x1b[2JUsage: zovi\r\n\t-h\r\n\x82\xa0\xb1\\");
  // Escape sequences are dropped, CR LF becomes LF, and the text is converted to UTF-8.
  EXPECT_EQ(seen, "Usage: zovi\n\t-h\n\xe3\x81\x82\xef\xbd\xb1\\");
  seen.clear();
  platform::ConPuts(p, "not mirrored");
  EXPECT_EQ(seen, "");
}

TEST_F(ConsoleTest, FunctionKeyRowShowsLabelsAtTheMouseColumns) {
  uint8_t label[16] = {0x89, 0xb9, 0x97, 0xca, 'U', 'P'};  // 音量UP
  platform::FkeyWrite(p, 1, label);
  uint8_t fe[16] = {0xFE, 'a', 'b', 'c', 'd', 'e', 'f'};
  platform::FkeyWrite(p, 10, fe);
  EXPECT_EQ(Code(5, 25), 0x3B12);  // 音, JIS 323Bh
  EXPECT_EQ(Code(6, 25), 0x3B92);
  EXPECT_EQ(Code(9, 25), 'U');
  EXPECT_EQ(Code(10, 25), 'P');
  // The leading FEh takes no cell: five characters follow, the sixth cell is blank and the f is
  // cut off.
  EXPECT_EQ(Row(25, 71, 76), "abcde ");
  // The mouse areas of the labels start at these dots; a cell is 8 dots wide.
  const int kLabelX[10] = {32, 88, 144, 200, 256, 336, 392, 448, 504, 560};
  for (int n = 1; n <= 10; ++n) {
    // Dot 32 gives column 5 and dot 336 column 43. Labels are six cells with one between them,
    // except for the four cells, 39 to 42, between keys 5 and 6.
    int first = kLabelX[n - 1] / 8 + 1;
    for (int c = first; c < first + 6; ++c) EXPECT_EQ(Attr(c, 25), 0xE5) << n;
    EXPECT_EQ(Attr(first - 1, 25), 0xE1) << n;
    EXPECT_EQ(Attr(first + 6, 25), 0xE1) << n;
  }
  for (int c : {1, 4, 39, 42, 77, 80}) EXPECT_EQ(Attr(c, 25), 0xE1) << c;
}

TEST_F(ConsoleTest, FunctionKeyLineHideAndShowKeepTheWorkByte) {
  EXPECT_TRUE(platform::FkeyLineShown(p));
  platform::FkeyLineHide(p);
  EXPECT_FALSE(platform::FkeyLineShown(p));
  EXPECT_EQ(m.memory().Read8(FarPtr{0, 0x0711}), 0x00);
  EXPECT_EQ(Attr(5, 25), 0xE1);
  EXPECT_EQ(platform::ConWindow(p, 1, 1, 80, 25), 0);  // row 25 is text now
  // Puts the cursor on row 25, so that showing the line again has to move it.
  platform::ConPuts(p, "\x1b[25;1H");
  platform::FkeyLineShow(p);
  EXPECT_EQ(m.memory().Read8(FarPtr{0, 0x0711}), 0x01);
  EXPECT_EQ(Attr(5, 25), 0xE5);
  EXPECT_EQ(platform::ConWhereY(p), 24);  // the cursor left row 25
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowNeverScrollsTheFunctionKeyRow) {
  platform::ConWindow(p, 1, 1, 80, 24);
  for (int i = 0; i < 30; ++i) platform::ConPuts(p, "text\r\n");
  EXPECT_EQ(Attr(5, 25), 0xE5);
  // The last line end leaves row 24 empty, so the latest text is on row 23.
  EXPECT_EQ(Row(23, 1, 4), "text");
  EXPECT_EQ(Row(24, 1, 4), "    ");
}

TEST_F(ConsoleTest, FunctionKeyTableRoundTripsAndSelectsSingleKeys) {
  uint8_t all[386];
  // The step of 7 is odd, so values repeat only after 256 bytes and data shifted by a 16-byte
  // entry would not compare equal.
  for (int i = 0; i < 386; ++i) all[i] = uint8_t(i * 7 + 3);
  // Key number 0 writes the whole 386-byte table; numbers from 1 write a single 16-byte entry, key
  // 3 at offset (3 - 1) * 16 = 32.
  platform::FkeyWrite(p, 0, all);
  uint8_t back[386];
  platform::FkeyReadAll(p, back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 386), std::vector<uint8_t>(all, all + 386));
  uint8_t one[16] = {'A', 'B', 'C', 'D', 'E', 'F'};
  platform::FkeyWrite(p, 3, one);
  platform::FkeyReadAll(p, back);
  EXPECT_EQ(std::vector<uint8_t>(back + 32, back + 48), std::vector<uint8_t>(one, one + 16));
  EXPECT_EQ(back[160], all[160]);  // SHIFT f･1 untouched
  EXPECT_EQ(Row(25, 19, 24), "ABCDEF");
}

}  // namespace
}  // namespace zovi::machine::console
