#pragma once
// Every end of the program goes through Shutdown: it undoes what start-up changed, as far
// as start-up got, and ends the process with the exit code. It never returns.
#include "app/program.h"

namespace zovi::app {

// Exit codes.
constexpr int kExitNormal = 0;     // ESC, f･20, a quit area of the mouse
constexpr int kExitUsage = 1;      // usage screen
constexpr int kExitDriver = 2;     // driver missing or older than 2.06
constexpr int kExitEms = 3;        // EMS failure while keeping graphics VRAM
constexpr int kExitResident = 4;   // MXKB, MXBM or MXKOM resident
constexpr int kExitMemory = 5;     // memory allocation failure
constexpr int kExitList = 6;       // directory list inconsistent
constexpr int kExitOption = 7;     // illegal drive or directory in option -d
constexpr int kExitInPlace = 255;  // Q: stay in the directory shown

[[noreturn]] void Shutdown(Program& prog, int exitCode);

}  // namespace zovi::app
