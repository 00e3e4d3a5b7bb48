/*
 * Paints the logo patterns into one pixel vector, enlarging each dot by mapping every pixel back
 * to the dot it covers.
 */
#include "host/app_icon.h"

#include "app/logo.h"

namespace zovi::host {
namespace {

constexpr int kGlyph = 16;
constexpr uint32_t kInk = 0x55FFFF;  // text cyan
constexpr uint32_t kGround = 0x101030;

bool DotSet(const app::FontPattern& p, int x, int y) {
  // Two bytes precede the rows of two bytes each, leftmost dot in the top bit: x 9, y 3 reads byte
  // 9 with mask 40h.
  return p[2 + 2 * y + x / 8] & (0x80 >> (x % 8));
}

}  // namespace

std::vector<uint32_t> AppIcon() {
  std::vector<uint32_t> rgb(kAppIconSide * kAppIconSide, kGround);
  for (int i = 0; i < program::kLogoChars; ++i) {
    const app::FontPattern& p = app::LogoPattern(i);
    int left = (i % 2) * kGlyph, top = (i / 2) * kGlyph;
    for (int y = 0; y < kAppIconSide / 2; ++y)
      for (int x = 0; x < kAppIconSide / 2; ++x)
        if (DotSet(p, x / kAppIconDot, y / kAppIconDot))
          rgb[(top * kAppIconDot + y) * kAppIconSide + left * kAppIconDot + x] = kInk;
  }
  return rgb;
}

}  // namespace zovi::host
