/*
 * Picks the window's whole-number scale from the usable area, then centres the window there.
 */
#include "host/window_fit.h"

#include <algorithm>

#include "host/pointer.h"

namespace zovi::host {
namespace {

int LargestThatFits(const ScreenArea& usable) {
  // Division rounds down: 1920 x 1080 gives min(3, 2) = 2; an area under 640 x 400 gives 0, raised
  // to 1.
  int fits = std::min(usable.w / kScreenWidth, usable.h / kScreenHeight);
  return std::clamp(fits, 1, kMaxScale);
}

}  // namespace

WindowFit FitWindow(int requested, const ScreenArea& usable) {
  int largest = LargestThatFits(usable);
  WindowFit fit;
  fit.scale = requested > 0 ? std::min(requested, largest) : largest;
  fit.lowered = requested > fit.scale;
  int w = kScreenWidth * fit.scale, h = kScreenHeight * fit.scale;
  fit.window = {usable.x + std::max(usable.w - w, 0) / 2, usable.y + std::max(usable.h - h, 0) / 2,
                w, h};
  return fit;
}

}  // namespace zovi::host
