#include "stop_signals.h"

namespace zovi::tools {

// The static note outlives every render, so the returned pointer stays valid.
const std::atomic<int>* CatchStopSignals() {
  static host::SignalNote note;
  return &note.Noted();
}

}  // namespace zovi::tools
