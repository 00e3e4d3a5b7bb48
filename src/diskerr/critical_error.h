#pragma once
// The program's own critical-error handler (int 24h). DOS calls it inside a DOS function
// when a device fails. It never prompts and never ends the program: a disk error is shown
// on one line (column 24, row 14 of the current window, red reverse), noted in
// critErrorSeen for the drive-selection paths, and the DOS call goes on (ignore); any
// other device error writes "Device error" and fails the call with error code 2.
#include <cstdint>

#include "platform/dos.h"
#include "program/program.h"

namespace zovi::diskerr {

constexpr uint8_t kCritErrorFlagged = 0xFF;

// Error code (low byte of DI) -> text; codes without a text give "unknown error".
const char* DiskErrorText(uint8_t code);

// Resumes DOS with action 0 (ignore) after a disk error; fails the DOS call with error code
// 2 after any other. The registers are those DOS enters the handler with: DI (low byte the error
// code), AX (AH bit 7 set: not a disk error; AL the drive), BP:SI the device header.
platform::DosCritErrorReturn CriticalErrorHandler(program::Program& prog, uint16_t di, uint16_t ax,
                                                  uint16_t bp, uint16_t si);

// Makes CriticalErrorHandler the process's int 24h handler.
void InstallCriticalErrorHandler(program::Program& prog);

}  // namespace zovi::diskerr
