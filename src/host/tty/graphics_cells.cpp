#include "host/tty/graphics_cells.h"

#include <array>

#include "host/tty/cell.h"
#include "machine/graphics/graphics.h"

namespace zovi::host::tty {
namespace {

constexpr int kDotLines = 400;
constexpr int kBytesPerLine = 80;

using Histogram = std::array<int, 16>;

int Dominant(const Histogram& h) {
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (h[i] > h[best]) best = i;
  return best;
}

// Counts the palette indices of the eight dots of byte `at` in every plane.
void CountByte(const std::array<const uint8_t*, 4>& planes, int at, Histogram& h) {
  uint8_t b = planes[0][at], r = planes[1][at], g = planes[2][at], i = planes[3][at];
  for (int bit = 0; bit < 8; ++bit) {
    int index = (b >> bit & 1) | (r >> bit & 1) << 1 | (g >> bit & 1) << 2 | (i >> bit & 1) << 3;
    ++h[index];
  }
}

CellColours ColoursOf(const machine::Graphics& g, const std::array<const uint8_t*, 4>& planes,
                      int col, int top, int height) {
  Histogram upper{}, lower{};
  for (int line = 0; line < height; ++line)
    CountByte(planes, (top + line) * kBytesPerLine + col, line < height / 2 ? upper : lower);
  Histogram both{};
  for (int i = 0; i < 16; ++i) both[i] = upper[i] + lower[i];
  return {g.PaletteRgb(Dominant(upper)), g.PaletteRgb(Dominant(lower)),
          g.PaletteRgb(Dominant(both))};
}

}  // namespace

std::vector<CellColours> GraphicsCells(const machine::Graphics& g, int rows) {
  std::vector<CellColours> out(size_t(rows) * kColumns);
  if (!g.Shown() || rows <= 0) return out;
  std::array<const uint8_t*, 4> planes = {g.DisplayPlane(0), g.DisplayPlane(1), g.DisplayPlane(2),
                                          g.DisplayPlane(3)};
  int height = kDotLines / rows;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < kColumns; ++col)
      out[size_t(row) * kColumns + col] = ColoursOf(g, planes, col, row * height, height);
  return out;
}

}  // namespace zovi::host::tty
