#pragma once
// Giving the processor up in polling loops.
#include "platform/platform.h"

namespace zovi::platform {

// Between two passes of the main loop: waits until the machine next has work (a driver
// tick, a video frame, audio to render), at most 10 ms, then services it. Under a virtual
// clock it returns at once: there, the loop's keyboard poll is what lets time pass.
void IdleWait(Platform& p);
// One turn of a loop that waits for the driver or the mouse without polling the keyboard
// (a fade running down, a button held): as IdleWait, and under a virtual clock 1 ms passes,
// as it does for an empty keyboard poll, so that such a wait ends there too.
void BusyWait(Platform& p);

}  // namespace zovi::platform
