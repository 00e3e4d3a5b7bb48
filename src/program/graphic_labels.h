#pragma once
// The graphic labels drawn into graphics VRAM: the two scroll bars with "UP" and "DOWN",
// "MXR" while MXR is resident and "END" while the mouse is used.
#include "program/program.h"

namespace zovi::program {

void DrawGraphicLabels(Program& prog);

}  // namespace zovi::program
