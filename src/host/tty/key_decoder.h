#pragma once
// Terminal keys as PC-98 keys. A terminal reports presses only (no releases, no lone
// modifiers), so each key becomes one stroke: its modifiers go down, the key goes down and
// up, the modifiers go up, and the keyboard BIOS stores the entry the PC-98 would.
//
//   terminal key                 PC-98 key
//   F1-F10                       f1-f10
//   Shift+F1-F10 (F13-F22)       SHIFT+f1-f10, that is f11-f20
//   arrows, Shift+arrows         arrows, SHIFT+arrows
//   Page Down / Page Up          ROLL UP / ROLL DOWN (swapped by `pageUpRollsUp`)
//   Insert / Delete              INS / DEL
//   Home, Shift+Home             HOME/CLR, SHIFT+HOME/CLR (CLR)
//   End                          HELP
//   Esc, Ctrl+C                  ESC (Ctrl+C ends zovi as ESC does, through its shutdown)
//   Return / Enter               RETURN
//   Ctrl+J (line feed)           CTRL+RETURN (most terminals send Ctrl+Return as Return)
//   Tab, Shift+Tab               TAB, SHIFT+TAB
//   Backspace                    BS
//   Ctrl+letter (not C, J)       CTRL+letter
//   printable ASCII, ¥           the main-keyboard key typing it (with SHIFT when needed);
//                                backslash and ¥ are the YEN key
//   Alt+key (Esc, then the key)  GRPH+key
//   F12                          GRPH held on / off: GRPH stays down between presses of F12
//                                (GRPH held fast-forwards the song)
#include <cstdint>
#include <optional>

namespace zovi::host::tty {

// A key as the terminal library decoded it.
struct TermKey {
  int code = 0;           // a function-key code (KEY_*) or a character
  bool function = false;  // `code` is a KEY_* code
  bool alt = false;       // Alt held: the key came after a lone Esc
};

struct Pc98Stroke {
  uint8_t key = 0;  // PC-98 key number
  bool shift = false, ctrl = false, grph = false;
  friend bool operator==(const Pc98Stroke&, const Pc98Stroke&) = default;
};

enum class KeyAction { None, Stroke, ToggleGrph };

struct DecodedKey {
  KeyAction action = KeyAction::None;
  Pc98Stroke stroke;
};

DecodedKey DecodeKey(const TermKey& key, bool pageUpRollsUp = false);

}  // namespace zovi::host::tty
