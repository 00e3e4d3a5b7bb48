#pragma once
// Formatted text on standard output (the DOS console, mirrored to the host's terminal), as
// the program prints its usage, refusals and final message.
#include "app/program.h"

namespace zovi::app {

void PrintOut(Program& prog, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zovi::app
