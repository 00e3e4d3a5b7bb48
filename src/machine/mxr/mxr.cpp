/*
 * Plants a signature and two interrupt handlers in the machine's memory, code map and vectors,
 * after which incoming interrupts drive the object.
 */
#include "machine/mxr/mxr.h"

#include "machine/machine.h"

namespace zovi::machine::mxr {

Mxr::Mxr(Machine& machine, const MxrSettings& settings)
    : machine_(machine), present_(settings.present) {
  if (!present_) return;
  Memory& m = machine_.memory();
  m.WriteBlock(FarPtr{kMxrSeg, kSignatureOff}, kSignature, sizeof kSignature);
  FarCode& code = machine_.code();
  // Both handlers capture this, so the object must not move or die while they can still be called.
  code.AddAt(
      FarPtr{kMxrSeg, kEntryOff}, [this](Regs& r) { calls_.push_back(r.ah()); }, "MXR int 52h");
  machine_.SetVector(0x52, FarPtr{kMxrSeg, kEntryOff});
  // The idle hook chains to whatever int 28h was there before, if anything.
  previousIdle_ = machine_.Vector(0x28);
  code.AddAt(
      FarPtr{kMxrSeg, kIdleOff},
      [this](Regs& r) {
        ++idleCalls_;
        if (machine_.code().Has(previousIdle_)) machine_.code().Call(previousIdle_, r);
      },
      "MXR int 28h");
  // Set after previousIdle_ is read, or the hook would chain to itself.
  machine_.SetVector(0x28, FarPtr{kMxrSeg, kIdleOff});
}

}  // namespace zovi::machine::mxr
