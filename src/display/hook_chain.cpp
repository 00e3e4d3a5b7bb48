/*
 * Links a hook in front of the driver's current one and unlinks it again, with HookLink carrying
 * the saved pointers between the calls.
 */
#include "display/hook_chain.h"

#include "platform/driver.h"

namespace zovi::display {

void InstallHook(program::Program& p, HookLink& link, HookBody body, const char* name) {
  // The link is filled before DriverSetHooks, because the hook may run from then on and reads it.
  link.controlBlock = p.driverControlBlock;
  platform::DriverGetHooks(p.platform, &link.first, &link.second);
  link.routine = platform::InstallFarRoutine(
      p.platform, [&p, body](platform::HookRegs& r) { body(p, r); }, name);
  platform::DriverSetHooks(p.platform, link.routine, link.second);
}

void RemoveHook(program::Program& p, HookLink& link) {
  if (link.routine.IsNull()) return;
  // The driver lets go of the routine before its code is removed; the null pointer then makes a
  // second call harmless.
  platform::DriverSetHooks(p.platform, link.first, link.second);
  platform::RemoveFarRoutine(p.platform, link.routine);
  link.routine = platform::FarPtr{};
}

void ChainToNext(program::Program& p, const HookLink& link, platform::HookRegs& entry) {
  platform::CallFar(p.platform, link.first, entry);
}

}  // namespace zovi::display
