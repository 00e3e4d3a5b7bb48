#pragma once
// Notes SIGINT, SIGTERM and SIGHUP while it lives: the handler only records the first signal
// that comes, for the program's own thread to act on; what a signal does is that reader's
// business. A signal ignored at the start (nohup, a background job of a shell) stays ignored;
// the handlers that were there before come back when the note goes.
#include <array>
#include <atomic>
#include <csignal>

namespace zovi::host {

class SignalNote {
 public:
  SignalNote();
  ~SignalNote();
  SignalNote(const SignalNote&) = delete;
  SignalNote& operator=(const SignalNote&) = delete;

  // The signal noted, 0 until one came.
  const std::atomic<int>& Noted() const;
  // Forgets the one noted, so that the next can be.
  void Clear();

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, kSignals.size()> previous_{};
};

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* SignalName(int signal);

}  // namespace zovi::host
