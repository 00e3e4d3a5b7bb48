#pragma once
// Graphics dots as block characters, chosen for what the eye looks for: a colour scores by
// its dots in a part of the cell weighted by how rare it is in the cell's text row, so a
// mark, a bar or a line (a few dots of a colour the row has little of) wins over the row's
// background (the colours that fill most of it). Each part of the cell takes its best
// colour; a cell shows at most two, the best two over the cell, and every part takes the
// one of them that scores higher there.
//
//   Quadrant  four parts (left and right half of the upper and lower half): ▘▝▀▖▌▞▛▗▚▐▜▄▙▟
//   Half      two parts (upper and lower half): ▀, for fonts without the quadrants
// A cell of one colour is a space in that colour.
#include <array>
#include <cstdint>

#include "host/tty/cell_dots.h"

namespace zovi::host::tty {

enum class BlockStyle { Half, Quadrant };

// Quadrant characters by the quadrants they fill: bit 0 upper left, 1 upper right, 2 lower
// left, 3 lower right.
inline constexpr std::array<char32_t, 16> kQuadrants = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

// Dots of each palette index in the four quadrants: upper left, upper right, lower left,
// lower right.
using ColourCounts = std::array<uint16_t, 16>;
using QuadrantCounts = std::array<ColourCounts, 4>;

QuadrantCounts CountQuadrants(const CellDots& d);
// Dots of each palette index on lines [first, last) of the cell.
ColourCounts CountLines(const CellDots& d, int first, int last);

// How rare each colour is in a text row: its dots in the row against all of the row's.
class RowWeights {
 public:
  explicit RowWeights(const ColourCounts& row);
  uint64_t Score(int index, int dots) const { return uint64_t(dots) * weight_[index]; }
  // A colour covering less than a sixteenth of the row: a mark rather than a background.
  bool Rare(int index) const { return uint32_t(count_[index]) * 16 < total_; }
  // The best-scoring colour of `counts` (the lower index on a tie).
  int Best(const ColourCounts& counts) const;

 private:
  std::array<uint32_t, 16> weight_{};
  std::array<uint32_t, 16> count_{};
  uint32_t total_ = 0;
};

struct BlockLook {
  char32_t ch = U' ';
  int fg = 0, bg = 0;  // palette indices
};

BlockLook ChooseBlock(const QuadrantCounts& q, const RowWeights& w, BlockStyle style);

// The colour most of the cell's dots show (the lower index on a tie).
int MainIndex(const QuadrantCounts& q);

}  // namespace zovi::host::tty
