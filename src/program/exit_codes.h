#pragma once
// The program's exit codes.

namespace zovi::program {

constexpr int kExitNormal = 0;     // ESC, f･20, a quit area of the mouse
constexpr int kExitUsage = 1;      // usage screen
constexpr int kExitDriver = 2;     // driver missing or older than 2.06
constexpr int kExitEms = 3;        // EMS failure while keeping graphics VRAM
constexpr int kExitResident = 4;   // MXKB, MXBM or MXKOM resident
constexpr int kExitMemory = 5;     // memory allocation failure
constexpr int kExitList = 6;       // directory list inconsistent
constexpr int kExitOption = 7;     // illegal drive or directory in option -d
constexpr int kExitInPlace = 255;  // Q: stay in the directory shown

}  // namespace zovi::program
