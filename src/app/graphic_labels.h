#pragma once
// The graphic labels drawn into graphics VRAM: the two scroll bars with "UP" and "DOWN",
// "MXR" while MXR is resident and "END" while the mouse is used.
#include "app/program.h"

namespace zovi::app {

void DrawGraphicLabels(Program& prog);

}  // namespace zovi::app
