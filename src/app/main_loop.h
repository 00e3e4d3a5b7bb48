#pragma once
// The polling loop the program runs until ESC.
#include "app/program.h"

namespace zovi::app {

// Returns when the key dispatch reports ESC. Never waits for input.
void MainLoop(Program& prog);

}  // namespace zovi::app
