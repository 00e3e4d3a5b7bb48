#include "host/tty/block_cells.h"

#include <algorithm>

namespace zovi::host::tty {
namespace {

constexpr uint64_t kWeightScale = 1 << 10;

ColourCounts Sum(const ColourCounts& a, const ColourCounts& b) {
  ColourCounts s;
  for (int i = 0; i < 16; ++i) s[i] = uint16_t(a[i] + b[i]);
  return s;
}

struct Split {
  int first = 0, second = 0;  // the two colours; the same when the cell has one
  unsigned mask = 0;          // bit i: part i shows `first`
};

// For `parts` (2 or 4) whose best colours are `best`: the cell's two best colours by their
// summed scores (only a part's best colour counts), and the parts in the first one.
template <size_t N>
Split TwoColours(const std::array<ColourCounts, N>& parts, const RowWeights& w,
                 const std::array<int, N>& best) {
  std::array<int, N> colour{};
  std::array<uint64_t, N> total{};
  size_t n = 0;
  for (size_t i = 0; i < N; ++i) {
    size_t k = 0;
    while (k < n && colour[k] != best[i]) ++k;
    if (k == n) colour[n++] = best[i];
    total[k] += w.Score(best[i], parts[i][best[i]]) + 1;
  }
  size_t first = 0;
  for (size_t k = 1; k < n; ++k)
    if (total[k] > total[first] || (total[k] == total[first] && colour[k] < colour[first]))
      first = k;
  if (n == 1) return {colour[0], colour[0], (1u << N) - 1};
  size_t second = first == 0 ? 1 : 0;
  for (size_t k = 0; k < n; ++k)
    if (k != first &&
        (total[k] > total[second] || (total[k] == total[second] && colour[k] < colour[second])))
      second = k;
  Split s{colour[first], colour[second], 0};
  for (size_t i = 0; i < N; ++i)
    if (w.Score(s.first, parts[i][s.first]) >= w.Score(s.second, parts[i][s.second]))
      s.mask |= 1u << i;
  return s;
}

}  // namespace

// A plane byte spread out: dot x (bit 7 - x) becomes bit 0 of byte x, so the four planes
// OR-ed together, shifted by their plane number, give every dot's palette index in a byte.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (int v = 0; v < 256; ++v)
    for (int x = 0; x < 8; ++x)
      if (v & (0x80 >> x)) t[v] |= uint64_t(1) << (8 * x);
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

QuadrantCounts CountQuadrants(const CellDots& d) {
  QuadrantCounts q{};
  for (int line = 0; line < d.height; ++line) {
    const std::array<uint8_t, 4>& p = d.lines[line];
    ColourCounts* half = &q[line < d.height / 2 ? 0 : 2];
    uint64_t dots = kSpread[p[0]] | kSpread[p[1]] << 1 | kSpread[p[2]] << 2 | kSpread[p[3]] << 3;
    if (dots == (dots & 0xFF) * 0x0101010101010101ull) {  // one colour: the usual case
      half[0][dots & 0xF] += 4;
      half[1][dots & 0xF] += 4;
      continue;
    }
    for (int x = 0; x < 8; ++x) ++half[x / 4][(dots >> (8 * x)) & 0xF];
  }
  return q;
}

ColourCounts CountLines(const CellDots& d, int first, int last) {
  ColourCounts c{};
  for (int line = first; line < last; ++line)
    for (int bit = 0; bit < 8; ++bit) ++c[d.Index(line, bit)];
  return c;
}

RowWeights::RowWeights(const ColourCounts& row) {
  for (int i = 0; i < 16; ++i) total_ += row[i];
  for (int i = 0; i < 16; ++i) {
    count_[i] = row[i];
    weight_[i] = row[i] ? uint32_t(total_ * kWeightScale / row[i]) : 0;
  }
}

int RowWeights::Best(const ColourCounts& counts) const {
  int best = 0;
  uint64_t top = Score(0, counts[0]);
  for (int i = 1; i < 16; ++i) {
    if (!counts[i]) continue;
    uint64_t score = Score(i, counts[i]);
    if (score > top) best = i, top = score;
  }
  return best;
}

BlockLook ChooseBlock(const QuadrantCounts& q, const RowWeights& w, BlockStyle style) {
  Split s;
  if (style == BlockStyle::Half) {
    std::array<ColourCounts, 2> halves = {Sum(q[0], q[1]), Sum(q[2], q[3])};
    s = TwoColours<2>(halves, w, {w.Best(halves[0]), w.Best(halves[1])});
    // As quadrants: the upper half is quadrants 0 and 1, the lower 2 and 3.
    s.mask = (s.mask & 1 ? 3u : 0u) | (s.mask & 2 ? 12u : 0u);
  } else {
    s = TwoColours<4>(q, w, {w.Best(q[0]), w.Best(q[1]), w.Best(q[2]), w.Best(q[3])});
  }
  if (s.mask == 15) return {U' ', s.first, s.first};
  if (s.mask == 0) return {U' ', s.second, s.second};
  if (s.mask == 12) return {U'\u2580', s.second, s.first};  // ▀ rather than ▄, as in Half
  return {kQuadrants[s.mask], s.first, s.second};
}

int MainIndex(const QuadrantCounts& q) {
  ColourCounts all = Sum(Sum(q[0], q[1]), Sum(q[2], q[3]));
  return int(std::max_element(all.begin(), all.end()) - all.begin());
}

}  // namespace zovi::host::tty
