#pragma once
// The mouse pointer, drawn by the host over the composed picture (never into VRAM): an
// arrow with its hot spot at the tip, white with a black outline, clipped at the edges.
#include <cstdint>

namespace zovi::host {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;

// `frame` is 640 x 400 pixels of 0x00RRGGBB; (x, y) is the hot spot in dots.
void DrawPointer(uint32_t* frame, int x, int y);

}  // namespace zovi::host
