#pragma once
// The polling loop the program runs until ESC.
#include "program/program.h"

namespace zovi::app {

// What the loop keeps from one pass to the next.
struct MainLoopState {
  bool normalLabels = false;  // the normal label set is on f1..f10
  bool fastForward = false;   // GRPH holds the base speed at +50
  int16_t savedBaseSpeed = 0;
};

// One pass; false when the key dispatch reports ESC.
bool MainLoopPass(program::Program& prog, MainLoopState& state);
// Returns when the key dispatch reports ESC. Never waits for input.
void MainLoop(program::Program& prog);

}  // namespace zovi::app
