#pragma once
// The window's size on the display: the 640 x 400 picture times a whole factor.
//
// - With no factor asked for, the largest whose window fits the display's usable area (the
//   screen less its panels), at least 1 and at most kMaxScale.
// - A factor asked for (ZOVI_SCALE) is kept when its window fits, else lowered to the
//   largest that does, which the run reports in one line.
// - The window is centred on the usable area; one larger than it starts at its top-left.
namespace zovi::host {

inline constexpr int kMaxScale = 6;

struct ScreenArea {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

struct WindowFit {
  int scale = 1;
  bool lowered = false;  // the factor asked for did not fit
  ScreenArea window;     // the window's place and size
  friend bool operator==(const WindowFit&, const WindowFit&) = default;
};

// `requested` 0: no factor asked for.
WindowFit FitWindow(int requested, const ScreenArea& usable);

}  // namespace zovi::host
