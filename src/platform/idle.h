#pragma once
// Giving the processor up in polling loops.
#include "platform/platform.h"

namespace zovi::platform {

// Polls that find no input are idle steps of the machine wherever they are made (a keyboard
// poll, DOS's key status, an unchanged mouse read): a loop of them lets time pass under a
// virtual clock and sleeps under a wall clock without knowing it.
//
// Between two passes of the main loop: when the pass found input and so took no idle step,
// waits until the machine next has work (a driver tick, a video frame), at most 10 ms, then
// services it. Under a virtual clock it returns at once: there, the pass's polls are what
// let time pass.
void IdleWait(Platform& p);
// One turn of a loop that waits for the driver without polling (a fade running down): an
// idle step, so that under a virtual clock 1 ms passes and such a wait ends there too.
void BusyWait(Platform& p);

}  // namespace zovi::platform
