#pragma once
// SIGINT, SIGTERM and SIGHUP stop a run: the handler only records the signal; each render
// stops at its next block, its part-written files go, the files already whole stay, and the
// run says what was done and ends with kExitSignal + the signal.
#include <atomic>

#include "host/signal_note.h"

namespace zovi::tools {

// Installs the handlers for the rest of the run (host/signal_note.h); the flag they set to the
// signal's number (0 until one comes).
const std::atomic<int>* CatchStopSignals();

using host::SignalName;

}  // namespace zovi::tools
