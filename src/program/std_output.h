#pragma once
// Formatted text on standard output (the DOS console, mirrored to the host's terminal), as
// the program prints its usage, refusals and final message.
#include "program/program.h"

namespace zovi::program {

void PrintOut(Program& prog, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zovi::program
