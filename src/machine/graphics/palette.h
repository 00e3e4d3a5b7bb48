#pragma once
// Analog palette: 16 entries of 4-bit green, red and blue levels.
//
//   port 6Ah (write)  01h: 16-colour (analog) mode; 00h: 8-colour (digital) mode;
//                     other values set other mode flags and change nothing here
//   port A8h (write)  number (0-15) of the entry the next level writes change
//   port AAh (write)  green level 0-15
//   port ACh (write)  red level 0-15
//   port AEh (write)  blue level 0-15
//
// Only the low 4 bits are used. In digital mode the same ports hold a packed 8-colour
// palette, which is not emulated: such writes are counted and otherwise ignored.
// At power-on entry n has level 15 (n < 8) or 10 (n >= 8) in every colour whose bit is set
// in n (bit 0 blue, bit 1 red, bit 2 green). An 8-bit output level is the level x 17.
#include <array>
#include <cstdint>

namespace zovi::machine {

class Palette {
 public:
  enum Colour { kBlue = 0, kRed = 1, kGreen = 2 };

  Palette();

  void WriteMode(uint8_t v);
  void WriteIndex(uint8_t v);
  void WriteLevel(Colour c, uint8_t v);

  bool analog() const { return analog_; }
  uint8_t index() const { return index_; }
  uint8_t Level(int entry, Colour c) const { return levels_[entry & 0x0F][c]; }
  // 0x00RRGGBB of entry `entry`.
  uint32_t Rgb(int entry) const;
  int ignoredWrites() const { return ignoredWrites_; }

 private:
  std::array<std::array<uint8_t, 3>, 16> levels_{};
  uint8_t index_ = 0;
  bool analog_ = true;
  int ignoredWrites_ = 0;
};

}  // namespace zovi::machine
