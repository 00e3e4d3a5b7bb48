#pragma once
// Building the 8x8 glyphs of the program's small font (the record itself is program-wide).
#include "program/small_font.h"

namespace zovi::app {

// Reads the glyphs from the character generator: letters (the PC-98's half-width A-Z,
// Shift-JIS 8560h-8579h), digits (8030h-8039h) and symbols, in that order.
void BuildSmallFont(program::Program& prog);

}  // namespace zovi::app
