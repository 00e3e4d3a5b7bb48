#pragma once
// The refresh of the status panel's changing fields, once per main-loop pass.
#include "program/program.h"

namespace zovi::display {

// Play state (the end-of-song poll runs here), the three live values and the directory.
void UpdateStatus(program::Program& prog);

}  // namespace zovi::display
