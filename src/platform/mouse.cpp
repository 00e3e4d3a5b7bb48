/*
 * Makes each mouse operation one int 33h through Call, with AX as the function number and CX and
 * DX as arguments, followed by a Service call; results come back in the same registers.
 */
#include "platform/mouse.h"

#include "machine/machine.h"

namespace zovi::platform {

namespace {
machine::Regs Call(Platform& p, uint16_t ax, int cx = 0, int dx = 0) {
  machine::Regs r;
  r.ax = ax;
  r.cx = static_cast<uint16_t>(cx);
  r.dx = static_cast<uint16_t>(dx);
  p.machine->Interrupt(0x33, r);
  p.machine->Service();
  return r;
}
}  // namespace

int MouseReset(Platform& p) {
  return Call(p, 0).ax != 0 ? 0 : -1;
}

void MouseShow(Platform& p) {
  Call(p, 1);
}

void MouseHide(Platform& p) {
  Call(p, 2);
}

MouseSample MouseRead(Platform& p) {
  machine::Regs r = Call(p, 3);
  // BX bit 0 is left and bit 1 right, so BX = 2 gives left 0, right 1; CX = FFFFh becomes x = -1.
  return MouseSample{r.bx & 1, (r.bx >> 1) & 1, static_cast<int16_t>(r.cx),
                     static_cast<int16_t>(r.dx)};
}

void MouseSetPos(Platform& p, int x, int y) {
  Call(p, 4, x, y);
}

void MouseSetRangeX(Platform& p, int minX, int maxX) {
  Call(p, 7, minX, maxX);
}

void MouseSetRangeY(Platform& p, int minY, int maxY) {
  Call(p, 8, minY, maxY);
}

void MouseSetRange(Platform& p, int minX, int maxX, int minY, int maxY) {
  MouseSetRangeX(p, minX, maxX);
  MouseSetRangeY(p, minY, maxY);
}

}  // namespace zovi::platform
