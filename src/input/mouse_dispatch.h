#pragma once
// Mouse clicks: the left button acts on the area under the pointer.
#include <cstdint>

#include "program/program.h"

namespace zovi::input {

// A left press at dot (x, y), taken once per press; a press on a scroll bar goes on
// repeating while it is held (scroll_repeat.h).
void ClickDispatch(program::Program& p, int16_t x, int16_t y);

}  // namespace zovi::input
