#pragma once
// SIGINT, SIGTERM and SIGHUP stop a run: the handler only records the signal; each render
// stops at its next block, its part-written files go, the files already whole stay, and the
// run says what was done and ends with kExitSignal + the signal.
#include <atomic>

namespace zovi::tools {

// Installs the handlers (a signal ignored from the start stays ignored); the flag they set to the
// signal's number (0 until one comes).
const std::atomic<int>* CatchStopSignals();

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* SignalName(int signal);

}  // namespace zovi::tools
