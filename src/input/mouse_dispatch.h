#pragma once
// Mouse clicks: the left button acts on the area under the pointer.
#include <cstdint>

#include "program/program.h"

namespace zovi::input {

// A left press at dot (x, y), taken once per press; the two scroll bars clear
// RF_MOUSE_HELD again so that holding the button repeats them.
void ClickDispatch(program::Program& p, int16_t x, int16_t y);

}  // namespace zovi::input
