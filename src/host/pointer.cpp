/*
 * Paints a fixed arrow bitmap into the frame, row by row, skipping transparent dots and those
 * beyond the screen.
 */
#include "host/pointer.h"

#include <array>
#include <string_view>

namespace zovi::host {
namespace {

// '#' outline (black), '.' fill (white), ' ' transparent; the tip is the hot spot.
constexpr std::array<std::string_view, 16> kArrow = {
    "#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
    "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#", "##  #..#", "#    #..#", "      ##",
};

}  // namespace

void DrawPointer(uint32_t* frame, int x, int y) {
  for (int row = 0; row < int(kArrow.size()); ++row) {
    int py = y + row;
    if (py < 0 || py >= kScreenHeight) continue;
    // Rows differ in length, so each one sets its own limit.
    for (int col = 0; col < int(kArrow[row].size()); ++col) {
      int px = x + col;
      char c = kArrow[row][col];
      // At x = 639 only column 0 lands; without the test, column 1 would wrap onto the next line.
      if (c == ' ' || px < 0 || px >= kScreenWidth) continue;
      frame[py * kScreenWidth + px] = c == '#' ? 0x000000 : 0xFFFFFF;
    }
  }
}

}  // namespace zovi::host
