#pragma once
// The usage screen, shown for -h and for every argument the program does not understand.
#include "program/program.h"

namespace zovi::app {

constexpr const char* kVersionText = "1.10";

// Prints the usage text on standard output and ends the program with exit code 1.
[[noreturn]] void ShowUsage(program::Program& prog);

}  // namespace zovi::app
