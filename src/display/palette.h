#pragma once
// The analog palette (ports 6Ah mode, A8h number, AAh green, ACh red, AEh blue; levels 0-15).
#include <cstdint>

#include "program/program.h"

namespace zovi::display {

// 16-colour mode, then entry n lit in blue, red and green by bits 0, 1 and 2 of n (full
// level each); entries 8-15 repeat 0-7.
void SetDefaultPalette(program::Program& prog);
void SetPaletteEntry(program::Program& prog, int n, int red, int green, int blue);

}  // namespace zovi::display
