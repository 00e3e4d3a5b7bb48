#pragma once
// The analog palette (ports A8h number, AAh green, ACh red, AEh blue; levels 0-15).
#include <cstdint>

#include "app/program.h"

namespace zovi::display {

void SetPaletteEntry(app::Program& prog, int n, int red, int green, int blue);

}  // namespace zovi::display
