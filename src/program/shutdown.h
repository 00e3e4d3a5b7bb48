#pragma once
// Every end of the program goes through Shutdown: it undoes what start-up changed, as far
// as start-up got, and ends the process with the exit code. It never returns. The steps
// themselves belong to the layer that starts and ends the program.
#include "program/exit_codes.h"
#include "program/program.h"

namespace zovi::program {

[[noreturn]] void Shutdown(Program& prog, int exitCode);

}  // namespace zovi::program
