#pragma once
// The program's screen, drawn once at start-up: the graphics screen set up and cleared, the
// graphic labels, and the whole status panel.
#include "program/program.h"

namespace zovi::display {

// The header: the four logo characters (Shift-JIS EB9Fh..EBA2h), then the program's name.
inline constexpr char kHeader[] = "\xEB\x9F\xEB\xA0\xEB\xA1\xEB\xA2 MDX ORVANEL v1.10";
inline constexpr char kAuthorship[] = "zovi for Linux, the zovi team";

void DrawScreenLayout(program::Program& prog);

}  // namespace zovi::display
