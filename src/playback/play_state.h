#pragma once
// The end-of-song poll, run once per main-loop pass by the status refresh.
#include "program/program.h"

namespace zovi::playback {

// State texts, 14 characters each; erasing writes 14 spaces.
inline constexpr const char kTextPlaying[] = "Now playing...";
inline constexpr const char kTextStopped[] = "Now stop...   ";
inline constexpr const char kTextErased[] = "              ";

// Stops an ended song once (zeroing speed, volume and detune and redrawing the keyboards),
// acknowledges the end on every pass while it lasts, and returns the state text to show:
// kTextPlaying, kTextStopped, kTextErased, or nullptr when nothing is to be written.
const char* PollPlayState(program::Program& p);

}  // namespace zovi::playback
