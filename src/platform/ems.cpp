/*
 * Calls the expanded memory manager through int 67h, one function per operation: Fn builds AX, the
 * wrapper adds its other registers, Call raises the interrupt, and Status takes AH from the
 * result. EmsCheck comes first, because the other functions raise the interrupt without testing
 * for a manager.
 */
#include "platform/ems.h"

#include <cstring>

#include "machine/dos/dos_layout.h"
#include "machine/machine.h"
#include "platform/dos.h"

namespace zovi::platform {

namespace {

// The handle name is passed from the program's data segment.
constexpr machine::FarPtr kNameAt{machine::dos::kProgramDataSeg, 0x01F0};

machine::Regs Call(Platform& p, machine::Regs r) {
  p.machine->Interrupt(0x67, r);
  p.machine->Service();
  return r;
}

// Function in AH, subfunction or page in AL: Fn(0x44, 2) gives AX = 4402h.
machine::Regs Fn(uint8_t ah, uint8_t al = 0) {
  machine::Regs r;
  r.ax = uint16_t(ah << 8 | al);
  return r;
}

uint16_t Status(const machine::Regs& r) {
  return r.ah();
}

}  // namespace

uint16_t EmsCheck(Platform& p) {
  FarPtr vector = DosGetVector(p, 0x67);
  char name[8];
  p.machine->memory().ReadBlock(machine::FarPtr{vector.seg, 0x000A}, name, sizeof name);
  // A status read from AH is at most 00FFh, so EMS_NOT_INSTALLED (FFFFh) can't be mistaken for
  // one.
  if (std::memcmp(name, "EMMXXXX0", 8) != 0) return EMS_NOT_INSTALLED;
  return Status(Call(p, Fn(0x40)));
}

uint16_t EmsGetPageFrame(Platform& p, uint16_t& segment) {
  machine::Regs r = Call(p, Fn(0x41));
  segment = r.bx;
  return Status(r);
}

uint16_t EmsAllocate(Platform& p, uint16_t pages, uint16_t& handle) {
  machine::Regs r = Fn(0x43);
  r.bx = pages;
  r = Call(p, r);
  // Stored whatever the status, so a failed call also overwrites the caller's variable.
  handle = r.dx;
  return Status(r);
}

uint16_t EmsMapPage(Platform& p, uint16_t handle, uint8_t physical, uint16_t logical) {
  machine::Regs r = Fn(0x44, physical);
  r.bx = logical;
  r.dx = handle;
  return Status(Call(p, r));
}

uint16_t EmsFree(Platform& p, uint16_t handle) {
  machine::Regs r = Fn(0x45);
  r.dx = handle;
  return Status(Call(p, r));
}

uint16_t EmsGetVersion(Platform& p, uint16_t& version) {
  machine::Regs r = Call(p, Fn(0x46));
  version = r.al();
  return Status(r);
}

uint16_t EmsSavePageMap(Platform& p, uint16_t handle) {
  machine::Regs r = Fn(0x47);
  r.dx = handle;
  return Status(Call(p, r));
}

uint16_t EmsRestorePageMap(Platform& p, uint16_t handle) {
  machine::Regs r = Fn(0x48);
  r.dx = handle;
  return Status(Call(p, r));
}

uint16_t EmsSetHandleName(Platform& p, uint16_t handle, const char* name) {
  // Exactly eight bytes are copied and no terminator is looked for, so a shorter name must be
  // padded by the caller. The copy is needed because the manager reads the name at DS:SI, in the
  // machine's memory.
  p.machine->memory().WriteBlock(kNameAt, name, 8);
  machine::Regs r = Fn(0x53, 0x01);
  r.dx = handle;
  r.ds = kNameAt.seg;
  r.si = kNameAt.off;
  return Status(Call(p, r));
}

}  // namespace zovi::platform
