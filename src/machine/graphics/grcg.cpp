/*
 * Works out GRCG results from the mode and tile registers, leaving memory access to the caller.
 */
#include "machine/graphics/grcg.h"

namespace zovi::machine {

uint8_t Grcg::Written(int plane, uint8_t old, uint8_t data) const {
  uint8_t t = tile(plane);
  if (!rmw()) return t;
  // Old F0h, data 3Ch, tile AAh: C0h OR 28h = E8h.
  return static_cast<uint8_t>((old & ~data) | (t & data));
}

uint8_t Grcg::Compare(const std::array<uint8_t, 4>& planes) const {
  uint8_t equal = 0xFF;
  for (int p = 0; p < 4; ++p) {
    if (PlaneEnabled(p)) equal &= static_cast<uint8_t>(~(planes[p] ^ tile(p)));
  }
  return equal;
}

}  // namespace zovi::machine
