/*
 * Shows or hides the function-key line with escape sequences, and moves key definitions through a
 * transfer segment that int DCh reads or fills. Reading raises the interrupt before copying out;
 * writing copies in first.
 */
#include "platform/fkey.h"

#include "machine/console/console_services.h"
#include "machine/machine.h"
#include "platform/console.h"

namespace zovi::platform {
namespace {

using machine::console::kTransferSeg;

// DS:DX points at the start of the transfer segment for both directions.
machine::Regs Definitions(Platform& p, uint8_t cl, uint16_t selector) {
  machine::Regs r;
  r.set_cl(cl);
  r.ax = selector;
  r.ds = kTransferSeg;
  r.dx = 0;
  p.machine->Interrupt(0xDC, r);
  p.machine->Service();
  return r;
}

}  // namespace

bool FkeyLineShown(Platform& p) {
  bool shown = p.machine->bios().fkeyLine() != 0;
  p.machine->Service();
  return shown;
}

void FkeyLineShow(Platform& p) {
  ConWrite(p, "\x1b[>1l", 5);
}
void FkeyLineHide(Platform& p) {
  ConWrite(p, "\x1b[>1h", 5);
}

void FkeyReadAll(Platform& p, uint8_t* buffer) {
  Definitions(p, 0x0C, 0);
  p.machine->memory().ReadBlock(machine::FarPtr{kTransferSeg, 0}, buffer, kFkeyAllBytes);
}

void FkeyWrite(Platform& p, int key, const uint8_t* bytes) {
  if (key < 0 || key > 10) return;
  // Key 0 stands for the whole table, so `bytes` must hold 386 bytes then, but 16 for keys 1-10.
  size_t n = key == 0 ? kFkeyAllBytes : kFkeyEntryBytes;
  p.machine->memory().WriteBlock(machine::FarPtr{kTransferSeg, 0}, bytes, n);
  Definitions(p, 0x0D, uint16_t(key));
}

}  // namespace zovi::platform
