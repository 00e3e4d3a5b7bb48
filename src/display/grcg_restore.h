#pragma once
// The displays switch the GRCG off while they write graphics VRAM, then put back what the
// BIOS copy at 0000:0495h..0499h says: the mode to port 7Ch, the four tiles to port 7Eh.
#include "program/program.h"

namespace zovi::display {

void RestoreGrcg(program::Program& p);

}  // namespace zovi::display
