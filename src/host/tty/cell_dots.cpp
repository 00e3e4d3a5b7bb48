/*
 * Gathers one text cell's plane bytes from a screen stored 80 bytes a line.
 */
#include "host/tty/cell_dots.h"

#include <algorithm>

namespace zovi::host::tty {

constexpr int kBytesPerLine = 80;

CellDots ReadCellDots(const std::array<const uint8_t*, 4>& planes, int col, int top, int height) {
  CellDots d;
  // Keeps writes inside the fixed array of lines.
  d.height = std::min(height, kMaxCellLines);
  for (int line = 0; line < d.height; ++line)
    for (int p = 0; p < 4; ++p) d.lines[line][p] = planes[p][(top + line) * kBytesPerLine + col];
  return d;
}

}  // namespace zovi::host::tty
