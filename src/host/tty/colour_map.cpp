/*
 * Turns a 24-bit colour into the number a terminal of a given depth takes. The terminal's colour
 * count picks the depth, and the number is then the colour itself, the nearer of two palette
 * candidates, or a threshold on each channel.
 */
#include "host/tty/colour_map.h"

#include <array>

namespace zovi::host::tty {
namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int Channel(uint32_t rgb, int shift) {
  return int((rgb >> shift) & 0xFF);
}

// The cube step nearest to an 8-bit level.
int CubeStep(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    int d = v - kCubeLevels[i], b = v - kCubeLevels[best];
    // Strictly nearer, so a level halfway between two steps keeps the lower one: 115 is 20 away
    // from both 95 and 135 and stays at step 1.
    if (d * d < b * b) best = i;
  }
  return best;
}

int Distance(int r, int g, int b, int r2, int g2, int b2) {
  return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
}

}  // namespace

ColourDepth DepthFor(int colours) {
  if (colours >= 0x1000000) return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Indexed;
  return ColourDepth::Basic;
}

int XtermIndex(uint32_t rgb) {
  int r = Channel(rgb, 16), g = Channel(rgb, 8), b = Channel(rgb, 0);
  int cr = CubeStep(r), cg = CubeStep(g), cb = CubeStep(b);
  int cube = 16 + 36 * cr + 6 * cg + cb;
  int cubeDist = Distance(r, g, b, kCubeLevels[cr], kCubeLevels[cg], kCubeLevels[cb]);
  // The ramp entry nearest to the mean level: 128 gives 125 / 10 = 12, so the grey is 8 + 120 =
  // 128 and the index 244.
  int step = ((r + g + b) / 3 - 8 + 5) / 10;
  if (step < 0) step = 0;
  if (step > 23) step = 23;
  int grey = 8 + 10 * step;
  int greyDist = Distance(r, g, b, grey, grey, grey);
  return greyDist < cubeDist ? 232 + step : cube;
}

int AnsiIndex(uint32_t rgb) {
  return (Channel(rgb, 16) >= 128 ? 1 : 0) | (Channel(rgb, 8) >= 128 ? 2 : 0) |
         (Channel(rgb, 0) >= 128 ? 4 : 0);
}

int ColourNumber(uint32_t rgb, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Direct:
      return int(rgb & 0xFFFFFF);
    case ColourDepth::Indexed:
      return XtermIndex(rgb);
    case ColourDepth::Basic:
      break;
  }
  return AnsiIndex(rgb);
}

}  // namespace zovi::host::tty
