/*
 * Renders the machine's screen into a 640 x 400 frame, one value per dot, and checks how the mouse
 * pointer is laid over it. The pointer's visibility goes through the platform calls, its position
 * straight into the mouse model.
 */
#include "host/screen_image.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "platform/mouse.h"

namespace zovi::host {
namespace {

// The same screen is rendered before and after MouseShow, so a dot that differs between the two
// belongs to the pointer.
TEST(ScreenImageTest, ThePointerIsDrawnOverThePictureOnlyWhileTheDriverShowsIt) {
  machine::Machine m;
  platform::Platform p{&m};
  ASSERT_EQ(platform::MouseReset(p), 0);
  m.mouse().SetPosition(100, 60);
  std::vector<uint32_t> hidden, shown;
  ScreenImage(m, 0, hidden);
  platform::MouseShow(p);
  ScreenImage(m, 0, shown);
  ASSERT_EQ(shown.size(), 640u * 400u);
  auto at = [](const std::vector<uint32_t>& f, int x, int y) { return f[y * 640 + x]; };
  EXPECT_EQ(at(shown, 100, 60), 0x000000u);          // outline at the hot spot
  EXPECT_EQ(at(shown, 101, 62), 0xFFFFFFu);          // fill inside
  EXPECT_EQ(at(shown, 99, 60), at(hidden, 99, 60));  // nothing left of the tip
  // Loose bounds on the pointer's area: it must be really drawn, yet leave the rest of the picture
  // alone.
  int changed = 0;
  for (size_t i = 0; i < shown.size(); ++i) changed += shown[i] != hidden[i];
  EXPECT_GT(changed, 40);
  EXPECT_LT(changed, 200);
}

TEST(ScreenImageTest, APointerAtTheEdgeIsClipped) {
  machine::Machine m;
  platform::Platform p{&m};
  platform::MouseReset(p);
  platform::MouseShow(p);
  m.mouse().SetPosition(639, 399);
  std::vector<uint32_t> frame;
  ScreenImage(m, 0, frame);  // ASan would catch a write past the frame
  // Index 255999, the last dot of the frame: the hot spot is still drawn when the rest of the
  // shape is cut off.
  EXPECT_EQ(frame[399 * 640 + 639], 0x000000u);
}

}  // namespace
}  // namespace zovi::host
