/*
 * Checks how FitWindow picks a whole-number scale for a 640 x 400 screen and places the window in
 * the usable area, from a table of requests, areas and expected results.
 */
#include "host/window_fit.h"

#include <gtest/gtest.h>

namespace zovi::host {
namespace {

// A request of 0 takes the largest factor that fits, up to kMaxScale; another is kept if it fits,
// or lowered with the flag set. On 1366 x 768 factor 2 needs 800 rows, so 1 is used, at x = (1366
// - 640) / 2 = 363 and y = (768 - 400) / 2 = 184. The area's own origin is added to that.
TEST(WindowFitTest, TheLargestFactorThatFitsCentredOnTheUsableArea) {
  struct Case {
    int requested;
    ScreenArea usable;
    WindowFit want;
  } cases[] = {
      {0, {0, 0, 1366, 768}, {1, false, {363, 184, 640, 400}}},  // a laptop: 2 is 800 high
      {0, {0, 0, 1920, 1080}, {2, false, {320, 140, 1280, 800}}},
      {0, {0, 27, 1920, 1053}, {2, false, {320, 153, 1280, 800}}},     // below a top panel
      {0, {1920, 0, 1920, 1080}, {2, false, {2240, 140, 1280, 800}}},  // a second monitor
      {0, {0, 0, 1280, 800}, {2, false, {0, 0, 1280, 800}}},           // exactly
      {0, {0, 0, 3840, 2160}, {5, false, {320, 80, 3200, 2000}}},
      {0, {0, 0, 7680, 4320}, {kMaxScale, false, {1920, 960, 3840, 2400}}},
      {0, {0, 0, 600, 380}, {1, false, {0, 0, 640, 400}}},  // never below 1, from the corner
      {1, {0, 0, 1920, 1080}, {1, false, {640, 340, 640, 400}}},
      {2, {0, 0, 1920, 1080}, {2, false, {320, 140, 1280, 800}}},
      {3, {0, 0, 1280, 1024}, {2, true, {0, 112, 1280, 800}}},  // ZOVI_SCALE=3 lowered
      {6, {0, 0, 1366, 768}, {1, true, {363, 184, 640, 400}}},
      {2, {0, 0, 600, 380}, {1, true, {0, 0, 640, 400}}},
  };
  for (const Case& c : cases) {
    WindowFit got = FitWindow(c.requested, c.usable);
    EXPECT_EQ(got, c.want) << "scale " << c.requested << " on " << c.usable.w << " x " << c.usable.h
                           << ": got " << got.scale << " at " << got.window.x << ", "
                           << got.window.y;
  }
}

}  // namespace
}  // namespace zovi::host
