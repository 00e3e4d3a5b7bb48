/*
 * Reshapes dot patterns between 8 and 16 columns and composes cells from smaller parts, working on
 * its arguments alone. Halving joins neighbouring dots by OR, which keeps thin strokes but can
 * fuse close ones; widening moves dots without scaling them.
 */
#include "machine/chargen/shapes.h"

namespace zovi::machine::chargen {

Narrow Squeeze(const HexGlyph& g) {
  Narrow out{};
  for (int y = 0; y < 16; ++y) {
    unsigned row = unsigned(g.rows[2 * y]) << 8 | g.rows[2 * y + 1];
    uint8_t b = 0;
    for (int x = 0; x < 8; ++x) {
      // The mask covers one column pair: for x = 3 it is 0300h, columns 6 and 7, and sets dot 10h.
      if (row & (0xC000u >> (2 * x))) b |= uint8_t(0x80 >> x);
    }
    out[y] = b;
  }
  return out;
}

Wide Widen(const Narrow& n, bool extendEdges) {
  Wide out;
  for (int y = 0; y < 16; ++y) {
    unsigned src = n[y];
    unsigned row = src << 4;  // source columns 0-7 land on columns 4-11
    if (extendEdges) {
      // A source row of 80h lands as 0800h and becomes F800h, reaching the left edge.
      if (src & 0x80) row |= 0xF000;
      if (src & 0x01) row |= 0x000F;
    }
    out.left[y] = uint8_t(row >> 8);
    out.right[y] = uint8_t(row);
  }
  return out;
}

Wide Split(const HexGlyph& g) {
  Wide out;
  for (int y = 0; y < 16; ++y) {
    out.left[y] = g.rows[2 * y];
    out.right[y] = g.rows[2 * y + 1];
  }
  return out;
}

Narrow AtHalfWidth(const HexGlyph& g) {
  if (g.wide) return Squeeze(g);
  Narrow out{};
  for (int y = 0; y < 16; ++y) out[y] = g.rows[y];
  return out;
}

Narrow Stack(const Narrow& upper, const Narrow& lower) {
  Narrow out{};
  for (int k = 0; k < 8; ++k) {
    out[k] = upper[2 * k] | upper[2 * k + 1];
    out[8 + k] = lower[2 * k] | lower[2 * k + 1];
  }
  return out;
}

Narrow WithSoundMark(const Narrow& base, const Narrow& mark) {
  int top = 16, right = 0;
  uint8_t cols = 0;
  for (int y = 0; y < 16; ++y) {
    if (mark[y] && top == 16) top = y;
    cols |= mark[y];
  }
  // With no dot set, the search below would have nothing to stop at.
  if (!cols) return base;
  while (!(cols & (1 << right))) ++right;  // empty columns at the mark's right
  Narrow out = base;
  // Shifts the mark up to row 0 and right to column 7: a mark row of C0h with right = 6 becomes
  // 03h.
  for (int y = top; y < 16; ++y) out[y - top] |= uint8_t(mark[y] >> right);
  return out;
}

}  // namespace zovi::machine::chargen
