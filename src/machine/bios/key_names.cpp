/*
 * Finds key numbers from a key's name or from a character to be typed. Names go through a fixed
 * table, then the F-key parser, then single letters and digits. Characters are found by searching
 * what KeyCodeFor returns, so no second character table has to be kept in step with it.
 */
#include "machine/bios/key_names.h"

#include <array>
#include <cctype>
#include <string>

#include "machine/bios/key_tables.h"

namespace zovi::machine {

namespace {

struct NamedKey {
  std::string_view name;
  uint8_t key;
};

// Names must be in upper case, as the lookup upper-cases its input. The size must match the
// entries: a spare element would have an empty name, which an empty input would match as key 0.
constexpr std::array<NamedKey, 42> kNamedKeys = {{
    {"ESC", kKeyEsc},       {"RETURN", kKeyReturn},  {"BS", kKeyBs},
    {"SPACE", kKeySpace},   {"TAB", kKeyTab},        {"YEN", kKeyYen},
    {"UP", kKeyUp},         {"DOWN", kKeyDown},      {"LEFT", kKeyLeft},
    {"RIGHT", kKeyRight},   {"ROLLUP", kKeyRollUp},  {"ROLLDOWN", kKeyRollDown},
    {"INS", kKeyIns},       {"DEL", kKeyDel},        {"HOME", kKeyHome},
    {"HELP", kKeyHelp},     {"NUM-", kKeyPadMinus},  {"NUM+", kKeyPadPlus},
    {"NUM*", kKeyPadStar},  {"NUM/", kKeyPadSlash},  {"NUM=", kKeyPadEquals},
    {"NUM,", kKeyPadComma}, {"NUM.", kKeyPadPeriod}, {"NUM0", kKeyPad0},
    {"NUM1", kKeyPad1},     {"NUM2", kKeyPad2},      {"NUM3", kKeyPad3},
    {"NUM4", kKeyPad4},     {"NUM5", kKeyPad5},      {"NUM6", kKeyPad6},
    {"NUM7", kKeyPad7},     {"NUM8", kKeyPad8},      {"NUM9", kKeyPad9},
    {"SHIFT", kKeyShift},   {"CTRL", kKeyCtrl},      {"GRPH", kKeyGrph},
    {"CAPS", kKeyCaps},     {"KANA", kKeyKana},      {"XFER", kKeyXfer},
    {"NFER", kKeyNfer},     {"STOP", kKeyStop},      {"COPY", kKeyCopy},
}};

// The character key (00h-34h) whose plain data is `c`.
std::optional<uint8_t> KeyWithPlainData(uint8_t c) {
  // Searches upwards, so the lowest key number wins if several keys give the same character.
  for (uint8_t k = 0; k <= kKeySpace; ++k) {
    auto code = KeyCodeFor(k, 0);
    if (code && code->character == c) return k;
  }
  return std::nullopt;
}

std::optional<uint8_t> FunctionKey(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int n = 0;
  for (char c : name.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // Refuses a leading zero, so "F05" is no key, while "F10" gives 62h + 10 - 1 = 6Bh.
  if (n < 1 || n > 10 || name[1] == '0') return std::nullopt;
  return static_cast<uint8_t>(kKeyF1 + n - 1);
}

}  // namespace

std::optional<uint8_t> KeyNumberByName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == upper) return k.key;
  }
  if (auto f = FunctionKey(upper)) return f;
  // Letters are lower-cased again because the search is for a key's data without SHIFT.
  if (upper.size() == 1 && std::isalnum(static_cast<unsigned char>(upper[0]))) {
    return KeyWithPlainData(
        static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(upper[0]))));
  }
  return std::nullopt;
}

std::optional<CharKey> KeysForChar(char c) {
  auto ch = static_cast<uint8_t>(c);
  if (ch == '\n') ch = '\r';
  if (auto k = KeyWithPlainData(ch)) return CharKey{*k, false};
  // Reached only when no key gives the character plainly. 'A' is found here as key 1Dh with SHIFT.
  for (uint8_t k = 0; k <= kKeySpace; ++k) {
    auto code = KeyCodeFor(k, kShiftBit);
    if (code && code->character == ch) return CharKey{k, true};
  }
  return std::nullopt;
}

}  // namespace zovi::machine
