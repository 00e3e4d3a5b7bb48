#pragma once
// PC-98 keyboard: key numbers, the shift byte and the key code / key data a key press puts
// into the BIOS buffer.
//
// A buffer entry is one word: high byte the key code (the key number, except for the keys
// whose code changes with SHIFT or CTRL), low byte the key data (the character, 00h for
// keys without one). The entry is chosen from the shift byte when the key goes down, by
// priority: CTRL, then GRPH, then KANA (SHIFT selecting the second kana value), then
// SHIFT/CAPS, then plain. A letter is upper case when exactly one of SHIFT and CAPS is on.
//
// Shift byte (0000:053Ah): bit 0 SHIFT, bit 1 CAPS, bit 2 KANA, bit 3 GRPH, bit 4 CTRL.
#include <cstdint>
#include <optional>

namespace zovi::machine {

constexpr uint8_t kShiftBit = 0x01;
constexpr uint8_t kCapsBit = 0x02;
constexpr uint8_t kKanaBit = 0x04;
constexpr uint8_t kGrphBit = 0x08;
constexpr uint8_t kCtrlBit = 0x10;

// Key numbers of the keys the host and the script runner name; the character keys 01h-34h
// not listed follow the key rows (see key_tables.cpp).
enum PcKey : uint8_t {
  kKeyEsc = 0x00,
  kKey1 = 0x01,
  kKey0 = 0x0A,
  kKeyMinus = 0x0B,
  kKeyCaret = 0x0C,
  kKeyYen = 0x0D,
  kKeyBs = 0x0E,
  kKeyTab = 0x0F,
  kKeyQ = 0x10,
  kKeyAt = 0x1A,
  kKeyLeftBracket = 0x1B,
  kKeyReturn = 0x1C,
  kKeyA = 0x1D,
  kKeySemicolon = 0x26,
  kKeyColon = 0x27,
  kKeyRightBracket = 0x28,
  kKeyZ = 0x29,
  kKeyComma = 0x30,
  kKeyPeriod = 0x31,
  kKeySlash = 0x32,
  kKeyUnderscore = 0x33,
  kKeySpace = 0x34,
  kKeyXfer = 0x35,
  kKeyRollUp = 0x36,
  kKeyRollDown = 0x37,
  kKeyIns = 0x38,
  kKeyDel = 0x39,
  kKeyUp = 0x3A,
  kKeyLeft = 0x3B,
  kKeyRight = 0x3C,
  kKeyDown = 0x3D,
  kKeyHome = 0x3E,
  kKeyHelp = 0x3F,
  kKeyPadMinus = 0x40,
  kKeyPadSlash = 0x41,
  kKeyPad7 = 0x42,
  kKeyPad8 = 0x43,
  kKeyPad9 = 0x44,
  kKeyPadStar = 0x45,
  kKeyPad4 = 0x46,
  kKeyPad5 = 0x47,
  kKeyPad6 = 0x48,
  kKeyPadPlus = 0x49,
  kKeyPad1 = 0x4A,
  kKeyPad2 = 0x4B,
  kKeyPad3 = 0x4C,
  kKeyPadEquals = 0x4D,
  kKeyPad0 = 0x4E,
  kKeyPadComma = 0x4F,
  kKeyPadPeriod = 0x50,
  kKeyNfer = 0x51,
  kKeyVf1 = 0x52,
  kKeyStop = 0x60,
  kKeyCopy = 0x61,
  kKeyF1 = 0x62,
  kKeyF10 = 0x6B,
  kKeyShift = 0x70,
  kKeyCaps = 0x71,
  kKeyKana = 0x72,
  kKeyGrph = 0x73,
  kKeyCtrl = 0x74,
};

struct KeyCode {
  uint8_t scan = 0;       // key code, returned in AH
  uint8_t character = 0;  // key data, returned in AL
  uint16_t Word() const { return uint16_t(scan << 8 | character); }
  friend bool operator==(KeyCode, KeyCode) = default;
};

// The buffer entry a press of `keyNumber` stores under `shiftState`; nothing for keys
// that store nothing in that state (releases, modifiers, STOP, COPY, GRPH+f-keys, ...).
std::optional<KeyCode> KeyCodeFor(uint8_t keyNumber, uint8_t shiftState);

// The shift byte bit a modifier key (70h-74h) drives, 0 for every other key.
uint8_t ModifierBit(uint8_t keyNumber);

}  // namespace zovi::machine
