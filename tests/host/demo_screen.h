#pragma once
// A small program for the host's tests: a screen of everything the machine displays
// (Shift-JIS text, half-width kana, the PC-98 graphic characters, a user-defined character,
// the function-key line, the graphics planes and the mouse pointer), drawn through the
// platform operations only, as the program draws. It was the zovi binary's first entry.
#include "platform/platform.h"

namespace zovi::host {

// Draws the screen and echoes keys until ESC; returns the exit status. "-h" prints a usage
// line and returns 1 before anything is drawn.
int RunDemoScreen(platform::Platform& p, int argc, char** argv);

}  // namespace zovi::host
