#pragma once
// Mouse driver operations (int 33h). Positions are graphics dots, x 0-639, y 0-399.
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

struct MouseSample {
  int left = 0;   // 1 while the left button is down
  int right = 0;  // 1 while the right button is down
  int16_t x = 0;
  int16_t y = 0;
};

// AX=0: 0 when a mouse driver is installed (pointer then hidden, centred), -1 when not.
int MouseReset(Platform& p);
// AX=1 / AX=2: pointer shown / hidden (the driver counts hides against shows).
void MouseShow(Platform& p);
void MouseHide(Platform& p);
// AX=3: buttons and position.
MouseSample MouseRead(Platform& p);
// AX=4: moves the pointer (kept inside the range).
void MouseSetPos(Platform& p, int x, int y);
// AX=7, then AX=8: the area the pointer stays in, both ends included.
void MouseSetRange(Platform& p, int minX, int maxX, int minY, int maxY);
// The two halves of MouseSetRange, one call each.
void MouseSetRangeX(Platform& p, int minX, int maxX);
void MouseSetRangeY(Platform& p, int minY, int maxY);

}  // namespace zovi::platform
