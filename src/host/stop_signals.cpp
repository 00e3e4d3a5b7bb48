#include "host/stop_signals.h"

#include "machine/bios/keyboard.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/process_exit.h"

namespace zovi::host {
namespace {

constexpr uint8_t kEscScan = 0x00, kEscCode = 0x1B;

// The one thing the handler does: note the signal for the machine thread. A handler reaches
// no object, so the note is a global, written by the handler and the machine thread only.
volatile std::sig_atomic_t gNoted = 0;

void Note(int sig) {
  if (gNoted == 0) gNoted = sig;
}

}  // namespace

StopSignals::StopSignals(machine::Machine& machine, bool interruptIsEsc)
    : machine_(machine), interruptIsEsc_(interruptIsEsc) {
  gNoted = 0;
  struct sigaction sa {};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a file being written is not cut short by the signal
  // A signal ignored when zovi starts stays ignored (nohup, a shell's background job).
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &sa, nullptr);
  }
  machine_.Attach(this);
}

StopSignals::~StopSignals() {
  machine_.Detach(this);
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  gNoted = 0;
}

void StopSignals::TakeInput() {
  const uint64_t now = machine_.clock().Now();
  if (stopping_ == 0) {
    const int sig = gNoted;
    if (sig == 0) return;
    gNoted = 0;
    if (sig == SIGINT && interruptIsEsc_) {
      machine_.keyboard().PressKey(kEscScan, kEscCode);
      return;
    }
    stopping_ = sig;
    since_ = now;
  }
  if (now >= since_ + machine::MsToSamples(kGraceMs)) throw machine::ProcessExit{128 + stopping_};
  // Spaced out, so that polls finding no key let the time of a virtual clock pass.
  if (machine_.keyboard().HasWaitingKey() || (pressed_ && now < nextPress_)) return;
  machine_.keyboard().PressKey(kEscScan, kEscCode);
  pressed_ = true;
  nextPress_ = now + machine::MsToSamples(kEscEveryMs);
}

int StopSignals::Status(int programStatus) const {
  return stopping_ != 0 ? 128 + stopping_ : programStatus;
}

}  // namespace zovi::host
