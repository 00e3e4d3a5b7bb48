/*
 * Checks how a 640 x 400 picture gets into a window: where it is placed, which rows have changed
 * since the last one, and which pixels a scaled copy of those rows writes.
 */
#include "host/window_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace zovi::host {
namespace {

// For 1920 x 1080 the factors are 1920 / 640 = 3 and 1080 / 400 = 2; the smaller one counts, and
// the margins are (1920 - 1280) / 2 = 320 and (1080 - 800) / 2 = 140.
TEST(WindowPictureTest, ThePictureTakesTheLargestWholeFactorCentred) {
  const struct {
    int w, h;
    PictureRect r;
  } cases[] = {
      {1280, 800, {0, 0, 1280, 800, 2}},   {1920, 1080, {320, 140, 1280, 800, 2}},
      {2560, 1600, {0, 0, 2560, 1600, 4}}, {700, 2000, {30, 800, 640, 400, 1}},
      {600, 300, {0, 0, 600, 300, 0}},  // squeezed into a window smaller than it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(PlacePicture(c.w, c.h), c.r);
  }
}

TEST(WindowPictureTest, ChangedRowsComeInRunsAndAnEmptyLastPictureIsAllNew) {
  std::vector<uint32_t> a(640 * 400, 0), b = a;
  b[3 * 640 + 5] = 1;
  b[4 * 640] = 1;
  b[399 * 640 + 639] = 1;
  std::vector<RowBand> bands = ChangedRows(b, a);
  // Rows 3 and 4 touch and form one band. `last` is one past the end, so the bands are 3 to 5 and
  // 399 to 400.
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].first, 3);
  EXPECT_EQ(bands[0].last, 5);
  EXPECT_EQ(bands[1].first, 399);
  EXPECT_EQ(bands[1].last, 400);
  EXPECT_TRUE(ChangedRows(a, a).empty());
  bands = ChangedRows(a, {});
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].last - bands[0].first, 400);
}

TEST(WindowPictureTest, CopyScaledFillsFactorByFactorPixelsAndNothingElse) {
  std::vector<uint32_t> frame(640 * 400, 0);
  frame[1 * 640 + 2] = 0xABCDEF;
  PictureRect r = PlacePicture(1920 + 2, 1200);  // factor 3, one pixel of margin each side
  ASSERT_EQ(r.factor, 3);
  int pitch = (1920 + 2) * 4;
  std::vector<uint8_t> pixels(size_t(pitch) * 1200, 0x55);
  CopyScaled(frame.data(), {1, 2}, r, pixels.data(), pitch);
  auto at = [&](int x, int y) { return *reinterpret_cast<uint32_t*>(&pixels[y * pitch + x * 4]); };
  // Column 2 of row 1 starts at x = 1 + 2 * 3 = 7 and y = 1 * 3 = 3 and covers three pixels each
  // way.
  for (int y = 3; y < 6; ++y)
    for (int x = 7; x < 10; ++x) EXPECT_EQ(at(x, y), 0xABCDEFu) << x << ", " << y;
  // This belongs to the next source pixel, whose 0 has replaced the 0x55 fill.
  EXPECT_EQ(at(10, 3), 0u);
  EXPECT_EQ(at(0, 3), 0x55555555u);  // the margin is left alone
  EXPECT_EQ(at(7, 2), 0x55555555u);  // so are the rows not copied
  EXPECT_EQ(at(7, 6), 0x55555555u);
}

}  // namespace
}  // namespace zovi::host
