#pragma once
// The two scroll bars repeat like a held key: a press moves the cursor one row at once;
// while the button stays down on the bar, rows follow after 400 ms, then ten a second.
// Time is the machine's time of day, so a virtual-clock run repeats at the same pace.
#include <cstdint>

#include "program/scroll_repeat.h"

namespace zovi::program {
struct Program;
}

namespace zovi::input {

using program::ScrollBar;
using program::ScrollRepeat;

// The bar under dot row y: DOWN on lines 368 to 384, UP on lines 256 to 272.
ScrollBar ScrollBarAt(int16_t y);

// A new press on `bar`: one row now, and the repeat armed.
void PressScrollBar(program::Program& prog, ScrollBar bar);
// The button still down at row y: a row when the pace says so and the pointer is still on
// the bar the press began on.
void HoldScrollBar(program::Program& prog, int16_t y);
// The button up.
void ReleaseScrollBar(program::Program& prog);

}  // namespace zovi::input
