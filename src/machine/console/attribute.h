#pragma once
// The attribute byte of a colour-and-effect word (the program's ConSetAttr):
//
//   bits 0-3   colour, IBM numbering, 8-15 as 0-7:
//              0 black 00h, 1 blue 20h, 2 green 80h, 3 cyan A0h,
//              4 red 40h, 5 magenta 60h, 6 yellow C0h, 7 white E0h
//   bits 8-11  effects: 1 blink, 2 reverse, 4 underline, 8 vertical line
//
//   byte = 01h (visible) + colour + 2 x effects
//
// e.g. 204h -> 45h (red, reverse), 403h -> A9h, 30Fh -> E7h.
#include <array>
#include <cstdint>

namespace zovi::machine::console {

constexpr std::array<uint8_t, 8> kIbmColourBits = {0x00, 0x20, 0x80, 0xA0, 0x40, 0x60, 0xC0, 0xE0};

constexpr uint8_t AttributeOfWord(uint16_t word) {
  return uint8_t(0x01 + kIbmColourBits[word & 7] + 2 * ((word >> 8) & 0x0F));
}

static_assert(AttributeOfWord(0x204) == 0x45);
static_assert(AttributeOfWord(0x403) == 0xA9);
static_assert(AttributeOfWord(0x30F) == 0xE7);

}  // namespace zovi::machine::console
