#pragma once
// Idle polls. A program that polls for input and finds none is waiting for it, whatever it
// polls and whichever loop it is in. Each such poll is an idle step:
//
//   int 18h AH=01h, 05h   the keyboard BIOS finds its buffer empty (and each turn of the
//                         wait of AH=00h)
//   int 21h AH=0Bh        DOS finds no key waiting
//   int 33h AX=3          the mouse read gives the buttons and position of the last read
//
// Under a virtual clock a step lets 1 ms of machine time pass; under a wall clock it sleeps
// until the machine next has work (a driver tick, a video frame, a script command), at
// most kMaxSleepMs, so that host input is taken at least that often.
//
// A loop that reads the mouse and polls the keyboard takes one step a turn, not two: an
// unchanged mouse read is a step only when the mouse has been read already since the last
// step, so a read next to an empty keyboard poll adds nothing, and a loop of mouse reads
// alone (waiting for a button to come up) steps from its second read on.
#include <cstdint>

namespace zovi::machine {

class Machine;

class Idle {
 public:
  static constexpr uint64_t kMaxSleepMs = 10;

  explicit Idle(Machine& machine) : machine_(machine) {}

  void EmptyKeyPoll();
  void UnchangedMouseRead();
  // One turn of a loop that waits without polling (a fade running down): a step.
  void Wait();
  // Between two passes of a main loop: under a wall clock a step unless the pass has taken
  // one, so the loop sleeps once a pass; under a virtual clock nothing (its polls let the
  // time pass).
  void EndOfPass();

  // Empty keyboard polls so far (the script runner tells a program waiting for a key from
  // one waiting for the driver by them).
  uint64_t emptyKeyPolls() const { return emptyKeyPolls_; }

 private:
  void Step();

  Machine& machine_;
  uint64_t steps_ = 0;
  uint64_t virtualMs_ = 0;  // steps taken under the virtual clock
  uint64_t emptyKeyPolls_ = 0;
  uint64_t stepsAtPassEnd_ = 0;
  bool mouseReadSinceStep_ = false;
};

}  // namespace zovi::machine
