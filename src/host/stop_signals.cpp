#include "host/stop_signals.h"

#include "machine/bios/key_tables.h"
#include "machine/bios/keyboard.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/process_exit.h"

namespace zovi::host {
namespace {

// ESC as the BIOS stores it with no shift key down, whatever keys are held.
void PressEsc(machine::Keyboard& keyboard) {
  const machine::KeyCode esc = *machine::KeyCodeFor(machine::kKeyEsc, 0);
  keyboard.PressKey(esc.scan, esc.character);
}

}  // namespace

StopSignals::StopSignals(machine::Machine& machine, bool interruptIsEsc)
    : machine_(machine), interruptIsEsc_(interruptIsEsc) {
  machine_.Attach(this);
}

StopSignals::~StopSignals() {
  machine_.Detach(this);
}

void StopSignals::TakeInput() {
  const uint64_t now = machine_.clock().Now();
  if (stopping_ == 0) {
    const int sig = note_.Noted();
    if (sig == 0) return;
    note_.Clear();
    if (sig == SIGINT && interruptIsEsc_) {
      PressEsc(machine_.keyboard());
      return;
    }
    stopping_ = sig;
    since_ = now;
  }
  if (now >= since_ + machine::MsToSamples(kGraceMs)) throw machine::ProcessExit{128 + stopping_};
  // Spaced out, so that polls finding no key let the time of a virtual clock pass.
  if (machine_.keyboard().HasWaitingKey() || (pressed_ && now < nextPress_)) return;
  PressEsc(machine_.keyboard());
  pressed_ = true;
  nextPress_ = now + machine::MsToSamples(kEscEveryMs);
}

int StopSignals::Status(int programStatus) const {
  return stopping_ != 0 ? 128 + stopping_ : programStatus;
}

}  // namespace zovi::host
