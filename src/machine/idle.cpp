#include "machine/idle.h"

#include <algorithm>

#include "machine/machine.h"

namespace zovi::machine {

void Idle::EmptyKeyPoll() {
  ++emptyKeyPolls_;
  Step();
}

void Idle::UnchangedMouseRead() {
  if (mouseReadSinceStep_) Step();
  mouseReadSinceStep_ = true;
}

void Idle::Wait() {
  Step();
}

void Idle::EndOfPass() {
  if (machine_.clock().mode() == Clock::Mode::Wall && steps_ == stepsAtPassEnd_) Step();
  stepsAtPassEnd_ = steps_;
}

void Idle::Step() {
  ++steps_;
  mouseReadSinceStep_ = false;
  Clock& clock = machine_.clock();
  if (clock.mode() == Clock::Mode::Virtual) {
    // A millisecond is 62.5 samples: step by the difference of the running total so that
    // n steps make exactly n ms, not n x 62 samples.
    clock.Advance(MsToSamples(virtualMs_ + 1) - MsToSamples(virtualMs_));
    ++virtualMs_;
    return;
  }
  clock.WaitUntil(std::min(machine_.NextDue(), clock.Now() + MsToSamples(kMaxSleepMs)));
}

}  // namespace zovi::machine
