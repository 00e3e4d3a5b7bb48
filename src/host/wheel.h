#pragma once
// The mouse wheel as the keys that move the list's cursor a row: a notch turned away from
// the user (up) strokes ROLL DOWN, which moves the cursor a row up as Page Up does; a notch
// towards the user strokes ROLL UP, a row down. The wheel follows its turn, not
// ZOVI_ROLL_UP's pairing of the Page keys.
#include <cstdint>

namespace zovi::machine {
class Keyboard;
}

namespace zovi::host {

// A fast turn reported as one event strokes at most this many keys, so the keyboard
// buffer (16 entries) keeps room for typed keys.
inline constexpr int kMaxWheelRows = 8;

struct WheelStrokes {
  uint8_t key = 0;  // the PC-98 key number, 0 for none
  int count = 0;
};

// `notches` > 0: turned up (away from the user).
WheelStrokes WheelStrokesFor(int notches);

// Makes and breaks the keys for `notches`.
void TurnWheel(machine::Keyboard& keyboard, int notches);

}  // namespace zovi::host
