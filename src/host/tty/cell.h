#pragma once
// One terminal cell of the PC-98 screen: what it shows and in which colours.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zovi::host::tty {

inline constexpr int kColumns = 80;

struct Cell {
  char32_t ch = U' ';  // 0 in the right half of a wide character
  uint32_t fg = 0;     // 0x00RRGGBB
  uint32_t bg = 0;
  bool underline = false;
  bool wide = false;  // `ch` takes this cell and the next
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The screen as cells, row by row, kColumns a row.
struct CellScreen {
  int rows = 0;
  std::vector<Cell> cells;
  const Cell& At(int col, int row) const { return cells[size_t(row) * kColumns + col]; }
  Cell& At(int col, int row) { return cells[size_t(row) * kColumns + col]; }
};

}  // namespace zovi::host::tty
