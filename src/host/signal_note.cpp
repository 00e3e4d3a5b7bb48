#include "host/signal_note.h"

namespace zovi::host {
namespace {

// A handler reaches no object, so the note is the one global: written by the handler, read
// and cleared by the program's thread.
std::atomic<int> gNoted{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void Note(int signal) {
  int none = 0;
  gNoted.compare_exchange_strong(none, signal);
}

}  // namespace

SignalNote::SignalNote() {
  gNoted = 0;
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a file being written is not cut short by the signal
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

SignalNote::~SignalNote() {
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  gNoted = 0;
}

const std::atomic<int>& SignalNote::Noted() const {
  return gNoted;
}

void SignalNote::Clear() {
  gNoted = 0;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
  }
  return "a signal";
}

}  // namespace zovi::host
