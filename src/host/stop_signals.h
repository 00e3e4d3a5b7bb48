#pragma once
// SIGTERM and SIGHUP (and SIGINT without the terminal front end) end zovi the way ESC does:
// through the program's own shutdown (the driver stopped, the screen, the start folder and
// the user's state put back, the sound files finished), then with exit status 128 + the
// signal. The handler only notes the signal; the machine thread takes it at its next input
// poll and presses ESC whenever no key is waiting, at most every kEscEveryMs (ESC first
// closes a box or a screen that is open), until the program has ended; one that has not after
// kGraceMs of machine time is ended where it stands. In the terminal SIGINT is ESC itself, as its
// Ctrl+C key is: one ESC press, and the status is the one ESC gives.
//
// The handlers are there while a StopSignals lives, installed before the window's and the
// terminal's libraries start, which then leave them in place (host/signal_note.h).
#include <cstdint>

#include "host/signal_note.h"
#include "machine/serviced.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

class StopSignals : public machine::Serviced {
 public:
  static constexpr uint64_t kGraceMs = 5000;
  static constexpr uint64_t kEscEveryMs = 100;

  StopSignals(machine::Machine& machine, bool interruptIsEsc);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  void TakeInput() override;
  // The run's exit status: 128 + the signal that ended it, else the program's own.
  int Status(int programStatus) const;

 private:
  machine::Machine& machine_;
  bool interruptIsEsc_;
  SignalNote note_;
  int stopping_ = 0;  // the signal being acted on, 0 before one came
  uint64_t since_ = 0;
  bool pressed_ = false;
  uint64_t nextPress_ = 0;
};

}  // namespace zovi::host
