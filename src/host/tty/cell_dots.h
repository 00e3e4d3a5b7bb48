#pragma once
// The graphics dots behind one text cell: 8 dots wide, one byte of each of the four planes
// (blue, red, green, intensity) per dot line, bit 7 the leftmost dot.
#include <array>
#include <cstdint>

namespace zovi::host::tty {

inline constexpr int kMaxCellLines = 20;  // 400 dot lines in 20 text rows

struct CellDots {
  int height = 0;
  std::array<std::array<uint8_t, 4>, kMaxCellLines> lines{};

  // The palette index of dot `bit` (7 leftmost) on `line`.
  int Index(int line, int bit) const {
    const std::array<uint8_t, 4>& p = lines[line];
    return (p[0] >> bit & 1) | (p[1] >> bit & 1) << 1 | (p[2] >> bit & 1) << 2 |
           (p[3] >> bit & 1) << 3;
  }
};

// The dots of byte column `col` from dot line `top`, `height` lines.
CellDots ReadCellDots(const std::array<const uint8_t*, 4>& planes, int col, int top, int height);

}  // namespace zovi::host::tty
