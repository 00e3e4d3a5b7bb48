#pragma once
// The scroll bar held down with the left button, and where its repeat stands
// (input/scroll_repeat.h moves the cursor by it).
#include <cstdint>

namespace zovi::program {

enum class ScrollBar : int8_t { None, Up, Down };

struct ScrollRepeat {
  ScrollBar bar = ScrollBar::None;  // the bar the held press began on
  uint32_t lastStep = 0;            // hundredths of a second since midnight
  bool repeating = false;           // the first delay is over
};

}  // namespace zovi::program
