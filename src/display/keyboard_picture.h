#pragma once
// The pictures of one keyboard line and the place of each key's mark.
#include <array>
#include <cstdint>

namespace zovi::display {

using KeyboardLine = std::array<uint8_t, 48>;

// Lines 0..7: the black keys. Over x = 0..381 the pattern repeats every 42 dots (an octave
// from D sharp); within a period dots 0..2, 7, 12..14, 18..20, 24..26, 31 and 36..38 are off.
KeyboardLine UpperKeyboardLine();
// Lines 8..15: the white keys, off where x mod 6 = 1. Dots 382 and 383 are off in both.
KeyboardLine LowerKeyboardLine();

struct KeyMark {
  int x;       // first of three dots
  bool black;  // black keys: lines 2..6, red set; white keys: lines 8..13, blue+green cleared
};
// Keyboard index i (0..95) stands for note i + 3.
KeyMark MarkOf(int index);

}  // namespace zovi::display
