#pragma once
// TEMPORARY entry of the zovi binary until the program's own entry is built: a screen that
// shows what the machine can display, so the window and scripted runs can be tried. It goes
// through the platform operations only, as the program will.
#include "platform/platform.h"

namespace zovi::host {

// Draws the demo screen and echoes keys until ESC; returns the exit status. "-h" prints a
// usage line and returns 1 before anything is drawn.
int RunDemoScreen(platform::Platform& p, int argc, char** argv);

}  // namespace zovi::host
