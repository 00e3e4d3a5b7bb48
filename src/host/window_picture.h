#pragma once
// Where and how the 640 x 400 picture goes into the window.
//
// - The picture takes the largest integer multiple of 640 x 400 that fits the window,
//   centred; a window smaller than 640 x 400 gets the picture squeezed to its own size.
// - The software path copies the picture into the window's own 32-bit pixels (XRGB, as
//   the picture is) by an integer factor, only the rows that changed since the last copy,
//   so that a machine without a GPU moves as few pixels as it can.
#include <cstdint>
#include <vector>

namespace zovi::host {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
  int factor = 1;  // 0 when the picture is squeezed
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

PictureRect PlacePicture(int windowW, int windowH);

// A run of picture rows [first, last).
struct RowBand {
  int first = 0, last = 0;
};

// The runs of rows in which `frame` differs from `shown`: every row when `shown` is empty.
std::vector<RowBand> ChangedRows(const std::vector<uint32_t>& frame,
                                 const std::vector<uint32_t>& shown);

// Copies rows [band.first, band.last) of the picture to `pixels` (`pitch` bytes a line) at
// `r`, each dot `r.factor` x `r.factor` pixels.
void CopyScaled(const uint32_t* frame, RowBand band, const PictureRect& r, uint8_t* pixels,
                int pitch);

}  // namespace zovi::host
