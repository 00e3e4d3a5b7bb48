#pragma once
// Names of PC-98 keys as scripts write them, and the keys that type a character.
//
//   ESC RETURN BS SPACE TAB YEN UP DOWN LEFT RIGHT ROLLUP ROLLDOWN INS DEL HOME HELP
//   A-Z 0-9 F1-F10 NUM0-NUM9 NUM- NUM+ NUM* NUM/ NUM= NUM, NUM.
//   SHIFT CTRL GRPH CAPS KANA XFER NFER STOP COPY
//
// Names are matched without regard to case.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zovi::machine {

std::optional<uint8_t> KeyNumberByName(std::string_view name);

struct CharKey {
  uint8_t key = 0;     // key number
  bool shift = false;  // SHIFT must be held
  friend bool operator==(CharKey, CharKey) = default;
};

// The main-keyboard key whose plain or (failing that) SHIFT data is `c`; CR and LF give
// RETURN. Nothing for characters no key types without CTRL, GRPH or KANA.
std::optional<CharKey> KeysForChar(char c);

}  // namespace zovi::machine
