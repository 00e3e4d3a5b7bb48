/*
 * Converts between the two codings by treating rows in pairs: under one lead byte the odd row
 * takes trail bytes below 9Fh and the even row after it takes the rest.
 */
#include "machine/chargen/sjis.h"

namespace zovi::machine::chargen {

uint16_t SjisToJis(uint16_t sjis) {
  uint8_t lead = sjis >> 8, trail = sjis & 0xFF;
  if (!IsSjisLead(lead) || !IsSjisTrail(trail)) return 0;
  int row = lead <= 0x9F ? 2 * (lead - 0x81) + 1 : 2 * (lead - 0xC1) + 1;
  int cell;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x9E;
  } else {
    // Trail 80h follows 7Eh directly: 7Eh is cell 63 and 80h is cell 64.
    cell = trail - 0x3F - (trail >= 0x80 ? 1 : 0);
  }
  return uint16_t(((row + 0x20) << 8) | (cell + 0x20));
}

uint16_t JisToSjis(uint16_t jis) {
  int row = (jis >> 8) - 0x20, cell = (jis & 0xFF) - 0x20;
  if (row < 1 || row > 120 || cell < 1 || cell > 94) return 0;
  int lead = (row + 1) / 2 + 0x80;  // rows 1-62 -> 81h-9Fh
  // Row 63 first gives A0h, which moves to E0h.
  if (lead > 0x9F) lead += 0x40;    // rows 63-120 -> E0h-FCh
  int trail;
  if (row % 2 == 0) {
    trail = cell + 0x9E;
  } else {
    trail = cell + 0x3F;
    if (trail >= 0x7F) ++trail;  // 7Fh is never a trail byte
  }
  return uint16_t((lead << 8) | trail);
}

}  // namespace zovi::machine::chargen
