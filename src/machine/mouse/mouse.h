#pragma once
// Mouse driver, int 33h (Microsoft interface), positions in graphics dots.
//
//   AX=0  reset and detect: AX = FFFFh, BX = 2 buttons; pointer hidden (show counter -1),
//         range 0-639 x 0-399, position the centre (320, 200)
//   AX=1  show: counter + 1, not above 0; the pointer is visible while the counter is 0
//   AX=2  hide: counter - 1
//   AX=3  read: BX bit 0 left down, bit 1 right down; CX = x; DX = y. A press is latched
//         until it has been read, as the driver counts presses: a button pressed and
//         released between two reads is down at the first read and up at the next. A read
//         that gives what the last read gave is an idle poll (machine/idle.h).
//   AX=4  set position CX, DX, limited to the range
//   AX=7  x range CX..DX (swapped when given the wrong way round); position limited to it
//   AX=8  y range CX..DX, likewise
//   other functions change nothing
//
// Without a mouse (MouseSettings.present = false) vector 33h points at a routine that
// returns at once, so function 0 leaves AX = 0 as a caller that cleared it expects.
//
// The pointer is not drawn into VRAM: the host draws it over the picture while
// PointerShown(), at X(), Y().
#include <cstdint>

#include "machine/registers.h"

namespace zovi::machine {

class Machine;

class Mouse {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 400;

  explicit Mouse(Machine& machine);

  bool present() const { return present_; }

  // Host side.
  void SetPosition(int x, int y);  // limited to the current range
  void SetButtons(bool left, bool right) {
    left_.Set(left);
    right_.Set(right);
  }
  bool PointerShown() const { return present_ && showCounter_ == 0; }
  int X() const { return x_; }
  int Y() const { return y_; }

  // Driver state, for tests and diagnosis.
  int showCounter() const { return showCounter_; }
  int minX() const { return minX_; }
  int maxX() const { return maxX_; }
  int minY() const { return minY_; }
  int maxY() const { return maxY_; }

  void Call(Regs& r);

 private:
  void Reset(Regs& r);
  void SetRange(int& lo, int& hi, int16_t a, int16_t b);
  void Read(Regs& r);

  Machine& machine_;
  bool present_;
  int showCounter_ = -1;
  int x_ = kWidth / 2, y_ = kHeight / 2;
  int minX_ = 0, maxX_ = kWidth - 1, minY_ = 0, maxY_ = kHeight - 1;
  struct Button {
    bool down = false;
    bool pressed = false;  // went down since the last read
    void Set(bool on) {
      if (on && !down) pressed = true;
      down = on;
    }
    bool Read() {
      bool seen = down || pressed;
      pressed = false;
      return seen;
    }
  };
  Button left_, right_;
  uint16_t lastBx_ = 0xFFFF, lastCx_ = 0, lastDx_ = 0;  // the last read; BX FFFFh: none yet
};

}  // namespace zovi::machine
