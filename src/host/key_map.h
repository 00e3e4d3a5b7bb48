#pragma once
// The PC keyboard as PC-98 keys. Keys are mapped by SDL scancode (physical position), never
// by the host's character, so the result does not depend on the host layout; the key data
// then come from the PC-98 tables of the keyboard BIOS.
//
//   PC key                          PC-98 key            number
//   Esc, 1-0, -, =                  ESC, 1-0, -, ^       00h-0Ch
//   Backslash, JIS yen key          YEN                  0Dh
//   Backspace, Tab                  BS, TAB              0Eh, 0Fh
//   Q-P, [ ]                        Q-P, @ [             10h-1Bh
//   Return, pad Enter               RETURN               1Ch
//   A-L, ; '                        A-L, ; :             1Dh-27h
//   non-US #                        ]                    28h
//   Z-M , . /                       Z-M , . /            29h-32h
//   JIS ro key, non-US backslash    _                    33h
//   Space                           SPACE                34h
//   JIS henkan / muhenkan           XFER / NFER          35h / 51h
//   Page Down / Page Up             ROLL UP / ROLL DOWN  36h / 37h
//   Insert, Delete                  INS, DEL             38h, 39h
//   arrows up left right down       arrows               3Ah-3Dh
//   Home                            HOME/CLR             3Eh
//   End, F12, Help                  HELP                 3Fh
//   numeric pad - / 7 8 9 * 4 5 6 + 1 2 3 = 0 , .        40h-50h (Num Lock is pad =)
//   F13-F17                         vf1-vf5              52h-56h
//   Pause, Print Screen             STOP, COPY           60h, 61h
//   F1-F10                          f1-f10               62h-6Bh
//   Shift (either)                  SHIFT                70h
//   Caps Lock                       CAPS (lock)          71h
//   JIS kana key, Lang3/4, Scroll   KANA (lock)          72h
//   Alt (either)                    GRPH                 73h
//   Ctrl (either)                   CTRL                 74h
//
// F11, the JIS hankaku key, the Windows and menu keys have no PC-98 key (F11 is left to the
// window for full screen).
#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace zovi::host {

inline constexpr uint8_t kPc98Caps = 0x71;
inline constexpr uint8_t kPc98Kana = 0x72;
inline constexpr uint8_t kPc98Shift = 0x70;
inline constexpr uint8_t kPc98Grph = 0x73;
inline constexpr uint8_t kPc98Ctrl = 0x74;

// The PC-98 key number a host key stands for, or nothing. `pageUpRollsUp` swaps the two
// ROLL keys for those used to the literal pairing (Page Up = ROLL UP, ZOVI_ROLL_UP=pageup).
std::optional<uint8_t> Pc98KeyFor(SDL_Scancode code, bool pageUpRollsUp = false);

// CAPS and KANA are mechanical locks on the PC-98: a press toggles them.
constexpr bool IsLockKey(uint8_t key) {
  return key == kPc98Caps || key == kPc98Kana;
}
// Keys whose make the host's auto-repeat must not repeat: STOP, COPY and the modifiers.
constexpr bool IsNonRepeating(uint8_t key) {
  return key == 0x60 || key == 0x61 || (key >= 0x70 && key <= 0x74);
}

}  // namespace zovi::host
