#pragma once
// The start-up sequence: note how the user left the machine, read the options, check the
// environment and set the screen up, draw the first screen, then run until the user leaves.
#include "program/program.h"

namespace zovi::app {

// Steps before the options: the critical-error handler, the logo characters, break
// checking, drive and directory, and the function-key definitions, saved for shutdown.
void RecordUserState(program::Program& prog);

// Never returns: the program ends through Shutdown.
[[noreturn]] void StartUp(program::Program& prog, int argc, char** argv);

}  // namespace zovi::app
