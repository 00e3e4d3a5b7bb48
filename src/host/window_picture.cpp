/*
 * Places the 640 x 400 picture in a window, finds the rows that differ from the copy last shown,
 * and writes rows enlarged into the window's pixels.
 */
#include "host/window_picture.h"

#include <algorithm>
#include <cstring>

#include "host/pointer.h"

namespace zovi::host {

PictureRect PlacePicture(int windowW, int windowH) {
  // A window of 1500 x 900 allows 2 both ways, giving 1280 x 800 at (110, 50).
  int factor = std::min(windowW / kScreenWidth, windowH / kScreenHeight);
  if (factor < 1) return {0, 0, windowW, windowH, 0};
  int w = kScreenWidth * factor, h = kScreenHeight * factor;
  return {(windowW - w) / 2, (windowH - h) / 2, w, h, factor};
}

std::vector<RowBand> ChangedRows(const std::vector<uint32_t>& frame,
                                 const std::vector<uint32_t>& shown) {
  std::vector<RowBand> bands;
  bool all = shown.size() != frame.size();
  for (int row = 0; row < kScreenHeight; ++row) {
    const uint32_t* a = frame.data() + size_t(row) * kScreenWidth;
    bool changed =
        all || std::memcmp(a, shown.data() + size_t(row) * kScreenWidth, kScreenWidth * 4) != 0;
    if (!changed) continue;
    // Changed rows 3, 4 and 7 become [3, 5) and [7, 8).
    if (!bands.empty() && bands.back().last == row)
      bands.back().last = row + 1;
    else
      bands.push_back({row, row + 1});
  }
  return bands;
}

void CopyScaled(const uint32_t* frame, RowBand band, const PictureRect& r, uint8_t* pixels,
                int pitch) {
  int f = r.factor;
  for (int row = band.first; row < band.last; ++row) {
    const uint32_t* src = frame + size_t(row) * kScreenWidth;
    uint8_t* first = pixels + size_t(r.y + row * f) * pitch + size_t(r.x) * 4;
    uint32_t* dst = reinterpret_cast<uint32_t*>(first);
    for (int x = 0; x < kScreenWidth; ++x)
      for (int k = 0; k < f; ++k) *dst++ = src[x];
    // Only the first line of an enlarged row is built dot by dot; the other f - 1 are copies of
    // it. A factor of 0 writes nothing.
    for (int k = 1; k < f; ++k) std::memcpy(first + size_t(k) * pitch, first, size_t(r.w) * 4);
  }
}

}  // namespace zovi::host
