#include "machine/bios/int18.h"

#include "machine/machine.h"

namespace zovi::machine {

Int18::Int18(Machine& machine) {
  machine.InstallInterrupt(
      0x18, [this](Regs& r) { Dispatch(r); }, "int 18h BIOS");
}

void Int18::Dispatch(Regs& regs) {
  // Copy: a function may re-register itself while it runs.
  FarHandler fn = functions_[regs.ah()];
  if (fn) fn(regs);
}

}  // namespace zovi::machine
