/*
 * Answers int 33h from a pointer state that the host side sets too. Call() selects the function by
 * AX, and SetPosition() keeps the pointer within the range. Read() uses up latched presses and
 * compares its result with the previous one to recognise idle polling.
 */
#include "machine/mouse/mouse.h"

#include <algorithm>
#include <utility>

#include "machine/machine.h"

namespace zovi::machine {

Mouse::Mouse(Machine& machine) : machine_(machine), present_(machine.config().mouse.present) {
  if (present_) {
    machine.InstallInterrupt(
        0x33, [this](Regs& r) { Call(r); }, "int 33h mouse driver");
  } else {
    machine.InstallInterrupt(
        0x33, [](Regs&) {}, "int 33h no mouse driver (IRET)");
  }
}

void Mouse::SetPosition(int x, int y) {
  x_ = std::clamp(x, minX_, maxX_);
  y_ = std::clamp(y, minY_, maxY_);
}

void Mouse::SetRange(int& lo, int& hi, int16_t a, int16_t b) {
  // std::clamp needs its bounds in order.
  if (a > b) std::swap(a, b);
  lo = a;
  hi = b;
  // A pointer at x = 320 moves to 100 when the range becomes 0 to 100.
  SetPosition(x_, y_);
}

void Mouse::Reset(Regs& r) {
  showCounter_ = -1;
  minX_ = 0;
  maxX_ = kWidth - 1;
  minY_ = 0;
  maxY_ = kHeight - 1;
  x_ = kWidth / 2;
  y_ = kHeight / 2;
  r.ax = 0xFFFF;
  r.bx = 2;
}

void Mouse::Read(Regs& r) {
  r.bx = (left_.Read() ? 1 : 0) | (right_.Read() ? 2 : 0);
  r.cx = uint16_t(x_);
  r.dx = uint16_t(y_);
  // The registers are already filled, so input arriving during the idle step shows at the next
  // read.
  if (r.bx == lastBx_ && r.cx == lastCx_ && r.dx == lastDx_) machine_.idle().UnchangedMouseRead();
  lastBx_ = r.bx;
  lastCx_ = r.cx;
  lastDx_ = r.dx;
}

void Mouse::Call(Regs& r) {
  switch (r.ax) {
    case 0:
      Reset(r);
      break;
    case 1:
      // Hides nest: after two of them from 0, two shows are needed.
      showCounter_ = std::min(showCounter_ + 1, 0);
      break;
    case 2:
      --showCounter_;
      break;
    case 3:
      Read(r);
      break;
    case 4:
      SetPosition(int16_t(r.cx), int16_t(r.dx));
      break;
    case 7:
      SetRange(minX_, maxX_, int16_t(r.cx), int16_t(r.dx));
      break;
    case 8:
      SetRange(minY_, maxY_, int16_t(r.cx), int16_t(r.dx));
      break;
    default:
      break;
  }
}

}  // namespace zovi::machine
