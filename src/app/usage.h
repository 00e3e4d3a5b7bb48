#pragma once
// The usage screen, shown for -h and for every argument the program does not understand.
#include <string>
#include <vector>

#include "program/program.h"

namespace zovi::app {

constexpr const char* kVersionText = "1.10";

// The usage text's lines, each shown with a line break after it (the host's --help prints
// the same text).
std::vector<std::string> UsageLines();

// Prints the usage text on standard output and ends the program with exit code 1.
[[noreturn]] void ShowUsage(program::Program& prog);

}  // namespace zovi::app
