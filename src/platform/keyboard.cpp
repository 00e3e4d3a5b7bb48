/*
 * Makes each keyboard operation one int 18h with AH as the function number, followed by a Service
 * call on the machine.
 */
#include "platform/keyboard.h"

#include "machine/machine.h"

namespace zovi::platform {

namespace {
machine::Regs Call(Platform& p, uint8_t ah) {
  machine::Regs r;
  r.set_ah(ah);
  p.machine->Interrupt(0x18, r);
  p.machine->Service();
  return r;
}
}  // namespace

uint16_t KbdWaitKey(Platform& p) {
  return Call(p, 0x00).ax;
}

uint16_t KbdPollKey(Platform& p) {
  machine::Regs r = Call(p, 0x05);
  // BH, not AX, tells whether a key was there.
  return r.bh() ? r.ax : 0;
}

uint8_t KbdShiftState(Platform& p) {
  return Call(p, 0x02).al();
}

void KbdReset(Platform& p) {
  Call(p, 0x03);
}

}  // namespace zovi::platform
