#include "platform/idle.h"

#include <algorithm>

#include "machine/machine.h"

namespace zovi::platform {

void IdleWait(Platform& p) {
  machine::Machine& m = *p.machine;
  if (m.clock().mode() != machine::Clock::Mode::Wall) return;
  uint64_t now = m.clock().Now();
  m.clock().WaitUntil(std::min(m.NextDue(), now + machine::MsToSamples(10)));
  m.Service();
}

void BusyWait(Platform& p) {
  machine::Machine& m = *p.machine;
  if (m.clock().mode() == machine::Clock::Mode::Wall) return IdleWait(p);
  m.clock().AdvanceMs(1);
  m.Service();
}

}  // namespace zovi::platform
