/*
 * Lets program routines and machine code call each other by far address, translating between
 * HookRegs and the machine's registers on the way in and out.
 */
#include "platform/far_routine.h"

#include "machine/dos/dos_layout.h"
#include "machine/machine.h"

namespace zovi::platform {
namespace {

HookRegs FromMachine(const machine::Regs& r) {
  // Filled by position, so the order must match the fields of HookRegs.
  return HookRegs{r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es, r.ss, r.carry};
}

machine::Regs ToMachine(const HookRegs& h) {
  machine::Regs r;
  r.ax = h.ax, r.bx = h.bx, r.cx = h.cx, r.dx = h.dx, r.si = h.si, r.di = h.di, r.bp = h.bp;
  r.ds = h.ds, r.es = h.es, r.ss = h.ss, r.carry = h.carry;
  return r;
}

}  // namespace

FarPtr InstallFarRoutine(Platform& p, FarRoutine routine, const char* name) {
  machine::FarPtr at = p.machine->code().Add(
      machine::dos::kProgramCodeSeg,
      [routine = std::move(routine)](machine::Regs& r) {
        HookRegs h = FromMachine(r);
        routine(h);
        // Copying back makes the routine's register and carry changes visible to its caller.
        r = ToMachine(h);
      },
      name);
  return FarPtr{at.seg, at.off};
}

void RemoveFarRoutine(Platform& p, FarPtr at) {
  p.machine->code().Remove(machine::FarPtr{at.seg, at.off});
}

void CallFar(Platform& p, FarPtr at, HookRegs& regs) {
  // The call works on a copy; `regs` gets the outcome only once it has returned.
  machine::Regs r = ToMachine(regs);
  p.machine->code().Call(machine::FarPtr{at.seg, at.off}, r);
  regs = FromMachine(r);
}

}  // namespace zovi::platform
