/*
 * Feeds terminal keys to DecodeKey and compares the PC-98 stroke or the action it returns. One
 * table holds the plain mapping; the tests after it take the exchanged page keys, the key that
 * toggles GRPH and the keys that give no stroke.
 */
#include "host/tty/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include "machine/bios/key_tables.h"

namespace zovi::host::tty {
namespace {

struct KeyCase {
  const char* what;
  TermKey in;
  Pc98Stroke out;
};

// The first flag marks `code` as a curses key code, which a character may equal: KEY_DOWN has the
// same value as U+0102.
constexpr TermKey Fn(int code) {
  return {code, true, false};
}
constexpr TermKey Ch(int c, bool alt = false) {
  return {c, false, alt};
}
constexpr Pc98Stroke K(uint8_t key, bool shift = false, bool ctrl = false, bool grph = false) {
  return {key, shift, ctrl, grph};
}

// Common terminals report a shifted function key twelve higher, so KEY_F(13) is SHIFT with key 62h
// and KEY_F(22) SHIFT with 6Bh. A control character is its letter's low five bits, so 01h gives
// CTRL with A's key; Tab, Return and Ctrl+C lie in that range too but have strokes of their own.
const KeyCase kKeyCases[] = {
    {"F1", Fn(KEY_F(1)), K(0x62)},
    {"F10", Fn(KEY_F(10)), K(0x6B)},
    {"Shift+F1 is f11", Fn(KEY_F(13)), K(0x62, true)},
    {"Shift+F10 is f20", Fn(KEY_F(22)), K(0x6B, true)},
    {"up", Fn(KEY_UP), K(0x3A)},
    {"left", Fn(KEY_LEFT), K(0x3B)},
    {"right", Fn(KEY_RIGHT), K(0x3C)},
    {"down", Fn(KEY_DOWN), K(0x3D)},
    {"Shift+up", Fn(KEY_SR), K(0x3A, true)},
    {"Page Down is ROLL UP", Fn(KEY_NPAGE), K(0x36)},
    {"Page Up is ROLL DOWN", Fn(KEY_PPAGE), K(0x37)},
    {"Insert", Fn(KEY_IC), K(0x38)},
    {"Delete", Fn(KEY_DC), K(0x39)},
    {"Home", Fn(KEY_HOME), K(0x3E)},
    {"Shift+Home is CLR", Fn(KEY_SHOME), K(0x3E, true)},
    {"End is HELP", Fn(KEY_END), K(0x3F)},
    {"Backspace key", Fn(KEY_BACKSPACE), K(0x0E)},
    {"DEL character is BS", Ch(0x7F), K(0x0E)},
    {"Esc", Ch(0x1B), K(0x00)},
    {"Ctrl+C is ESC", Ch(0x03), K(0x00)},
    {"Return", Ch('\r'), K(0x1C)},
    {"Enter", Fn(KEY_ENTER), K(0x1C)},
    {"Ctrl+J is CTRL+RETURN", Ch('\n'), K(0x1C, false, true)},
    {"Tab", Ch('\t'), K(0x0F)},
    {"Shift+Tab", Fn(KEY_BTAB), K(0x0F, true)},
    {"q", Ch('q'), K(0x10)},
    {"Q takes SHIFT", Ch('Q'), K(0x10, true)},
    {"1", Ch('1'), K(0x01)},
    {"! is SHIFT+1", Ch('!'), K(0x01, true)},
    {"space", Ch(' '), K(0x34)},
    {"backslash is YEN", Ch('\\'), K(0x0D)},
    {"yen sign is YEN", Ch(0xA5), K(0x0D)},
    {"@ has its own key", Ch('@'), K(0x1A)},
    {"Ctrl+A", Ch(0x01), K(0x1D, false, true)},
    {"Ctrl+Z", Ch(0x1A), K(0x29, false, true)},
    {"Alt+a is GRPH+A", Ch('a', true), K(0x1D, false, false, true)},
    {"Alt+F1 is GRPH+f1", {KEY_F(1), true, true}, K(0x62, false, false, true)},
};

TEST(KeyDecoder, TerminalKeysBecomePc98Strokes) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    DecodedKey d = DecodeKey(c.in);
    EXPECT_EQ(d.action, KeyAction::Stroke);
    EXPECT_EQ(d.stroke, c.out);
  }
}

// The flag exchanges the page keys, shifted or not: Page Down moves from 36h to 37h, while the up
// arrow stays 3Ah.
TEST(KeyDecoder, PageUpCanBeRollUp) {
  EXPECT_EQ(DecodeKey(Fn(KEY_PPAGE), true).stroke, K(0x36));
  EXPECT_EQ(DecodeKey(Fn(KEY_NPAGE), true).stroke, K(0x37));
  EXPECT_EQ(DecodeKey(Fn(KEY_SNEXT), true).stroke, K(0x37, true));
  EXPECT_EQ(DecodeKey(Fn(KEY_UP), true).stroke, K(0x3A));
}

TEST(KeyDecoder, F12TogglesHeldGrph) {
  EXPECT_EQ(DecodeKey(Fn(KEY_F(12))).action, KeyAction::ToggleGrph);
}

// KEY_F(23) is SHIFT+F11 by the same offset of twelve, and 1Ch is the first control character past
// Ctrl+Z and Esc.
TEST(KeyDecoder, KeysWithoutAPc98KeyDoNothing) {
  for (TermKey k : {Fn(KEY_F(11)), Fn(KEY_F(23)), Fn(KEY_MOUSE), Ch(0x3042), Ch(0x1C), Ch(0x80)}) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(DecodeKey(k).action, KeyAction::None);
  }
}

}  // namespace
}  // namespace zovi::host::tty
