/*
 * Port writes change one stored level at a time, and Rgb() scales an entry to 8-bit colour when
 * asked.
 */
#include "machine/graphics/palette.h"

namespace zovi::machine {

Palette::Palette() {
  for (int n = 0; n < 16; ++n) {
    uint8_t level = n < 8 ? 15 : 10;
    levels_[n][kBlue] = (n & 1) ? level : 0;
    levels_[n][kRed] = (n & 2) ? level : 0;
    levels_[n][kGreen] = (n & 4) ? level : 0;
  }
}

void Palette::WriteMode(uint8_t v) {
  if (v == 0x01) analog_ = true;
  if (v == 0x00) analog_ = false;
}

void Palette::WriteIndex(uint8_t v) {
  if (!analog_) {
    ++ignoredWrites_;
    return;
  }
  index_ = v & 0x0F;
}

void Palette::WriteLevel(Colour c, uint8_t v) {
  if (!analog_) {
    ++ignoredWrites_;
    return;
  }
  // The index does not advance, so one index write serves all three colours, in any order.
  levels_[index_][c] = v & 0x0F;
}

uint32_t Palette::Rgb(int entry) const {
  const auto& e = levels_[entry & 0x0F];
  // Level 10 becomes 170, and 15 becomes 255.
  return uint32_t{e[kRed] * 17u} << 16 | uint32_t{e[kGreen] * 17u} << 8 | e[kBlue] * 17u;
}

}  // namespace zovi::machine
