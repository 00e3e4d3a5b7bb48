/*
 * Maps one terminal key to a PC-98 key with its modifiers, or to the GRPH toggle. DecodeKey takes
 * out the toggle key first, then sends function codes to a table and the F-key sets, and
 * characters to the control-code cases and the machine's own character lookup. Alt and the
 * page-key swap are applied to the resulting stroke, so the lookups need not know about them.
 */
#include "host/tty/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <array>

#include "machine/bios/key_names.h"
#include "machine/bios/key_tables.h"

namespace zovi::host::tty {
namespace {

namespace k = machine;

struct FunctionEntry {
  int code;
  Pc98Stroke stroke;
};

constexpr Pc98Stroke Plain(uint8_t key) {
  return {key, false, false, false};
}
constexpr Pc98Stroke Shifted(uint8_t key) {
  return {key, true, false, false};
}

const std::array<FunctionEntry, 24> kFunctionKeys = {{
    {KEY_UP, Plain(k::kKeyUp)},
    {KEY_DOWN, Plain(k::kKeyDown)},
    {KEY_LEFT, Plain(k::kKeyLeft)},
    {KEY_RIGHT, Plain(k::kKeyRight)},
    {KEY_SR, Shifted(k::kKeyUp)},
    {KEY_SF, Shifted(k::kKeyDown)},
    {KEY_SLEFT, Shifted(k::kKeyLeft)},
    {KEY_SRIGHT, Shifted(k::kKeyRight)},
    {KEY_NPAGE, Plain(k::kKeyRollUp)},
    {KEY_PPAGE, Plain(k::kKeyRollDown)},
    {KEY_SNEXT, Shifted(k::kKeyRollUp)},
    {KEY_SPREVIOUS, Shifted(k::kKeyRollDown)},
    {KEY_IC, Plain(k::kKeyIns)},
    {KEY_DC, Plain(k::kKeyDel)},
    {KEY_SIC, Shifted(k::kKeyIns)},
    {KEY_SDC, Shifted(k::kKeyDel)},
    {KEY_HOME, Plain(k::kKeyHome)},
    {KEY_SHOME, Shifted(k::kKeyHome)},
    {KEY_END, Plain(k::kKeyHelp)},
    {KEY_SEND, Shifted(k::kKeyHelp)},
    {KEY_BACKSPACE, Plain(k::kKeyBs)},
    {KEY_ENTER, Plain(k::kKeyReturn)},
    {KEY_BTAB, Shifted(k::kKeyTab)},
    {KEY_A1, Plain(k::kKeyHome)},  // keypad Home in application mode
}};

constexpr int kFunctionKeysPerSet = 10;
constexpr int kShiftedSetFirst = 13;  // terminals report Shift+F1 as F13
constexpr int kGrphToggleKey = 12;

std::optional<Pc98Stroke> FunctionStroke(int code) {
  for (const FunctionEntry& e : kFunctionKeys)
    if (e.code == code) return e.stroke;
  // F11 and F12 lie between the two sets and give no stroke here. F15 is n = 3 of the shifted set,
  // so it becomes SHIFT with kKeyF1 + 2.
  for (int n = 1; n <= kFunctionKeysPerSet; ++n) {
    if (code == KEY_F(n)) return Plain(uint8_t(k::kKeyF1 + n - 1));
    if (code == KEY_F(kShiftedSetFirst + n - 1)) return Shifted(uint8_t(k::kKeyF1 + n - 1));
  }
  return std::nullopt;
}

constexpr int kEsc = 0x1B, kDel = 0x7F, kYenSign = 0xA5, kCtrlC = 0x03;

// The named cases come before the Ctrl+letter range, so codes 3, 8, 9, 10 and 13 never become CTRL
// with C, H, I, J or M.
std::optional<Pc98Stroke> CharacterStroke(int c) {
  switch (c) {
    case kEsc:
    case kCtrlC:  // the terminal's way to stop a program: zovi ends as ESC ends it
      return Plain(k::kKeyEsc);
    case '\r':
      return Plain(k::kKeyReturn);
    case '\n':  // Ctrl+J, or Ctrl+Return where the terminal sends it so
      return Pc98Stroke{k::kKeyReturn, false, true, false};
    case '\t':
      return Plain(k::kKeyTab);
    case '\b':
    case kDel:
      return Plain(k::kKeyBs);
    // Terminals send NUL for Ctrl+Space.
    case 0:
      return Pc98Stroke{k::kKeySpace, false, true, false};
    case kYenSign:
      return Plain(k::kKeyYen);
    default:
      break;
  }
  // Control codes count from the letter a: 24 gives 'a' + 23 = 'x', struck with CTRL.
  if (c >= 1 && c <= 26) {
    auto letter = machine::KeysForChar(char('a' + c - 1));
    if (letter) return Pc98Stroke{letter->key, false, true, false};
    return std::nullopt;
  }
  // The range is checked before narrowing to char, which would otherwise turn a code such as 0x161
  // into 'a'.
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  auto key = machine::KeysForChar(char(c));
  if (!key) return std::nullopt;
  return Pc98Stroke{key->key, key->shift, false, false};
}

}  // namespace

DecodedKey DecodeKey(const TermKey& key, bool pageUpRollsUp) {
  if (key.function && key.code == KEY_F(kGrphToggleKey)) return {KeyAction::ToggleGrph, {}};
  std::optional<Pc98Stroke> s = key.function ? FunctionStroke(key.code) : CharacterStroke(key.code);
  if (!s) return {};
  if (key.alt) s->grph = true;
  // Only the key number is exchanged, so SHIFT and GRPH stay with the stroke.
  if (pageUpRollsUp && (s->key == k::kKeyRollUp || s->key == k::kKeyRollDown))
    s->key = s->key == k::kKeyRollUp ? k::kKeyRollDown : k::kKeyRollUp;
  return {KeyAction::Stroke, *s};
}

}  // namespace zovi::host::tty
