#pragma once
// Terminal mouse reports for the int 33h model.
//
// - A report names a cell; the mouse gets the dot at the cell's centre (8 dots a column,
//   400 / rows dot lines a row), limited to the screen.
// - Terminals often send a press and its release together, between two looks of the
//   program at the buttons; a release is therefore held back until the button has been down
//   for kMinHoldMs of machine time, so that every click is seen.
#include <cstdint>

namespace zovi::host::tty {

struct Dot {
  int x = 0, y = 0;
  friend bool operator==(Dot, Dot) = default;
};

Dot DotOfCell(int col, int row, int rows);

enum class Button { Left, Right };

class MouseButtons {
 public:
  static constexpr uint64_t kMinHoldMs = 60;

  void Press(Button b, uint64_t now);
  void Release(Button b, uint64_t now);
  // Carries out releases whose time has come.
  void Update(uint64_t now);
  // Whether a button went down or up since the last call.
  bool TakeChanged();

  bool left() const { return state_[0].down; }
  bool right() const { return state_[1].down; }
  // The machine time of the next held-back release, or UINT64_MAX.
  uint64_t NextDue() const;

 private:
  struct State {
    bool down = false;
    bool releasePending = false;
    uint64_t releaseAt = 0;
  };
  State state_[2];
  bool changed_ = false;
};

}  // namespace zovi::host::tty
