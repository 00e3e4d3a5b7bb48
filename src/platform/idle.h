#pragma once
// Giving the processor up between two passes of a polling loop.
#include "platform/platform.h"

namespace zovi::platform {

// Waits until the machine next has work (a driver tick, a video frame, audio to render), at
// most 10 ms, then services it. Under a virtual clock it returns at once: there, time moves
// only with the keyboard polls that find no key.
void IdleWait(Platform& p);

}  // namespace zovi::platform
