#pragma once
// Clearing the graphics screen the program owns (not with option -g).
#include "program/program.h"

namespace zovi::display {

// All four planes to zero, the mouse pointer hidden meanwhile; nothing with RF_NO_GRAPHICS.
void ClearGraphics(program::Program& prog);
// ClearGraphics, then a full redraw asked of the keyboard display when the driver is held.
void ClearGraphicsForExit(program::Program& prog);

}  // namespace zovi::display
