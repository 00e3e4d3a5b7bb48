/*
 * Passes jukebox commands to int 52h with the function number in AH, and idles through int 28h; a
 * Service call on the machine follows each interrupt.
 */
#include "platform/mxr.h"

#include "machine/machine.h"

namespace zovi::platform {
namespace {

void Call(Platform& p, uint8_t ah) {
  machine::Regs r;
  r.set_ah(ah);
  p.machine->Interrupt(0x52, r);
  p.machine->Service();
}

}  // namespace

void MxrPrevSong(Platform& p) {
  Call(p, 0x00);
}
void MxrNextSong(Platform& p) {
  Call(p, 0x01);
}
void MxrNoPdx(Platform& p) {
  Call(p, 0x06);
}
void MxrLoadPdx(Platform& p) {
  Call(p, 0x07);
}
void MxrToggleOrder(Platform& p) {
  Call(p, 0x0A);
}

void MxrIdle(Platform& p) {
  machine::Regs r;
  p.machine->Interrupt(0x28, r);
  p.machine->Service();
}

}  // namespace zovi::platform
