/*
 * Computes the dot patterns of a keyboard and the position of each key's mark. Both use the same
 * 42-dot octave, seven white keys of 6 dots, so marks fall on the gaps of the black-key pattern or
 * inside a white key. A change to one needs the same change in the other.
 */
#include "display/keyboard_picture.h"

namespace zovi::display {

namespace {

constexpr int kPeriod = 42;
constexpr int kPatternDots = 382;

bool UpperDotOn(int x) {
  int d = x % kPeriod;
  bool off = d <= 2 || d == 7 || (d >= 12 && d <= 14) || (d >= 18 && d <= 20) ||
             (d >= 24 && d <= 26) || d == 31 || (d >= 36 && d <= 38);
  return !off;
}

bool LowerDotOn(int x) {
  return x % 6 != 1;
}

template <typename On>
KeyboardLine Line(On on) {
  KeyboardLine line{};
  for (int x = 0; x < kPatternDots; ++x) {
    // The leftmost dot is the top bit: x = 9 sets 0x40 in byte 1.
    if (on(x)) line[x / 8] |= 0x80 >> (x % 8);
  }
  return line;
}

// Start of each semitone's mark within its octave, C first.
constexpr int kSemitoneOffset[12] = {0, 3, 6, 9, 12, 18, 21, 24, 27, 30, 33, 36};
constexpr bool kBlack[12] = {false, true,  false, true,  false, false,
                             true,  false, true,  false, true,  false};

}  // namespace

KeyboardLine UpperKeyboardLine() {
  return Line(UpperDotOn);
}
KeyboardLine LowerKeyboardLine() {
  return Line(LowerDotOn);
}

KeyMark MarkOf(int index) {
  // The picture starts at D sharp, whose offset of 9 is taken off again. Index 0 gives note 3 and
  // x = 0; index 9 gives note 12, a C, at 42 + 0 - 9 = 33.
  int n = index + 3;
  int octave = n / 12, s = n % 12;
  return KeyMark{kPeriod * octave + kSemitoneOffset[s] - 9, kBlack[s]};
}

}  // namespace zovi::display
