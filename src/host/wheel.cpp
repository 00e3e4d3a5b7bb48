/*
 * Turns a signed notch count into ROLL key strokes, each a make followed at once by its break.
 */
#include "host/wheel.h"

#include <algorithm>
#include <cstdlib>

#include "machine/bios/key_tables.h"
#include "machine/bios/keyboard.h"

namespace zovi::host {

WheelStrokes WheelStrokesFor(int notches) {
  if (notches == 0) return {};
  uint8_t key = notches > 0 ? machine::kKeyRollDown : machine::kKeyRollUp;
  // Clamping before abs keeps INT_MIN, which abs cannot negate, in range: -12 becomes -8, then 8.
  return {key, std::abs(std::clamp(notches, -kMaxWheelRows, kMaxWheelRows))};
}

void TurnWheel(machine::Keyboard& keyboard, int notches) {
  WheelStrokes s = WheelStrokesFor(notches);
  for (int i = 0; i < s.count; ++i) {
    keyboard.KeyDown(s.key);
    keyboard.KeyUp(s.key);
  }
}

}  // namespace zovi::host
