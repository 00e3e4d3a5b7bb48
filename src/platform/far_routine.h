#pragma once
// Far routines of the program: code the program places in its own code segment so that a
// resident program (the sound driver's hook chain) can call it by a far address, and far
// calls the program makes to an address it holds (the jump to the hook it replaced).
#include <functional>

#include "platform/platform.h"

namespace zovi::platform {

// The registers a far routine is entered with and leaves.
struct HookRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0, ss = 0;
  bool carry = false;
};

using FarRoutine = std::function<void(HookRegs&)>;

// Places `routine` in the program's code segment; returns its far address.
FarPtr InstallFarRoutine(Platform& p, FarRoutine routine, const char* name);
// Takes the routine at `at` out of memory; a later call of that address is a reported fault.
void RemoveFarRoutine(Platform& p, FarPtr at);
// A far call (or a far jump at a routine's end) to `at` with `regs`.
void CallFar(Platform& p, FarPtr at, HookRegs& regs);

}  // namespace zovi::platform
