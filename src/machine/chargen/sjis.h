#pragma once
// Shift-JIS and JIS X 0208 codes as the PC-98 uses them.
//
// A JIS code is two bytes, row + 20h and cell + 20h, row and cell 1-94. Shift-JIS packs two
// rows into one lead byte:
//   lead 81h-9Fh: rows 1-62, lead E0h-EFh: rows 63-94, F0h-FCh: rows 95-120 (the console
//   accepts these too); trail 40h-7Eh and 80h-FCh.
//   base row = 2 x (lead - 81h) + 1 (lead <= 9Fh) or 2 x (lead - C1h) + 1 (lead >= E0h)
//   trail >= 9Fh: row = base + 1, cell = trail - 9Eh
//   otherwise:    row = base,     cell = trail - 3Fh, one less when trail >= 80h
#include <cstdint>

namespace zovi::machine::chargen {

constexpr bool IsSjisLead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool IsSjisTrail(uint8_t b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// A Shift-JIS pair (lead in the high byte) as a JIS code; 0 when it is not a valid pair.
uint16_t SjisToJis(uint16_t sjis);
// The Shift-JIS pair of a JIS code; 0 when row or cell is outside 1-94 (rows up to 120).
uint16_t JisToSjis(uint16_t jis);

constexpr uint8_t JisRow(uint16_t jis) {
  return uint8_t((jis >> 8) - 0x20);
}
constexpr uint8_t JisCell(uint16_t jis) {
  return uint8_t((jis & 0xFF) - 0x20);
}
constexpr bool IsValidJis(uint16_t jis) {
  return (jis >> 8) >= 0x21 && (jis >> 8) <= 0x7E && (jis & 0xFF) >= 0x21 && (jis & 0xFF) <= 0x7E;
}
// NEC rows 9-11 hold half-width characters: one text cell, 8 x 16 patterns.
constexpr bool IsHalfWidthJis(uint16_t jis) {
  return IsValidJis(jis) && (jis >> 8) >= 0x29 && (jis >> 8) <= 0x2B;
}
// User-defined characters: JIS rows 86 and 87 (7621h-767Eh, 7721h-777Eh).
constexpr bool IsUserDefinedJis(uint16_t jis) {
  return IsValidJis(jis) && ((jis >> 8) == 0x76 || (jis >> 8) == 0x77);
}

}  // namespace zovi::machine::chargen
