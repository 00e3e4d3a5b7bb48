/*
 * Passes time to the machine: IdleWait services it only under a wall clock, BusyWait under either
 * clock.
 */
#include "platform/idle.h"

#include "machine/machine.h"

namespace zovi::platform {

void IdleWait(Platform& p) {
  machine::Machine& m = *p.machine;
  m.idle().EndOfPass();
  if (m.clock().mode() == machine::Clock::Mode::Wall) m.Service();
}

void BusyWait(Platform& p) {
  machine::Machine& m = *p.machine;
  m.idle().Wait();
  m.Service();
}

}  // namespace zovi::platform
