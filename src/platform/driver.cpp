/*
 * Wraps each service of the sound driver in one small function that loads registers, raises int
 * F1h through Call and picks its result out of the registers that come back. Far pointers travel
 * in DS:BX in both directions, packed by WithDsBx and unpacked by DsBx. No state is kept here
 * between calls. Only DriverGetVersion checks that the driver is there, so it belongs before the
 * others.
 */
#include "platform/driver.h"

#include <cstring>

#include "machine/machine.h"

namespace zovi::platform {

namespace {

// AH and AL are set last, so they replace whatever AX the caller's `r` held. `r` is a copy: the
// interrupt changes it in place, and the returned value is the driver's answer.
machine::Regs Call(Platform& p, uint8_t ah, uint8_t al, machine::Regs r = {}) {
  r.set_ah(ah);
  r.set_al(al);
  p.machine->Interrupt(0xF1, r);
  p.machine->Service();
  return r;
}

machine::Regs WithDsBx(FarPtr at) {
  machine::Regs r;
  r.ds = at.seg;
  r.bx = at.off;
  return r;
}

FarPtr DsBx(const machine::Regs& r) {
  return FarPtr{r.ds, r.bx};
}

}  // namespace

int DriverGetVersion(Platform& p) {
  const machine::FarPtr vector = p.machine->Vector(0xF1);
  char sig[5];
  p.machine->memory().ReadBlock(machine::FarPtr{vector.seg, 0x0100}, sig, sizeof sig);
  // Compares five bytes without a terminator. On a mismatch int F1h is never raised, and since AX
  // is 16 bits wide, a real version can't come out as -1.
  if (std::memcmp(sig, "mxdrv", 5) != 0) return -1;
  return Call(p, 0xFF, 0).ax;
}

int DriverSendMdx(Platform& p, FarPtr data, uint16_t bytes) {
  machine::Regs r = WithDsBx(data);
  r.cx = bytes;
  // The driver refuses by setting carry; the other wrappers don't look at that flag.
  return Call(p, 0x02, 0, r).carry ? -1 : 0;
}

void DriverSendPdxSample(Platform& p, uint8_t number, bool correction, FarPtr data,
                         uint16_t bytes) {
  machine::Regs r = WithDsBx(data);
  r.cx = bytes;
  // AL packs both arguments: the number in bits 0-6, the correction flag in bit 7. Number 5 with
  // correction gives 85h; a number above 7Fh loses its top bit.
  Call(p, 0x03, uint8_t((number & 0x7F) | (correction ? 0x80 : 0)), r);
}

void DriverPlay(Platform& p) {
  Call(p, 0x04, 0);
}
void DriverStop(Platform& p) {
  Call(p, 0x05, 0);
}
void DriverPause(Platform& p) {
  Call(p, 0x06, 0);
}
void DriverResume(Platform& p) {
  Call(p, 0x07, 0);
}
FarPtr DriverGetTitle(Platform& p) {
  return DsBx(Call(p, 0x08, 0));
}
FarPtr DriverGetPdxName(Platform& p) {
  return DsBx(Call(p, 0x09, 0));
}
void DriverFadeOut(Platform& p) {
  Call(p, 0x0A, 0xFF);
}
void DriverClearPcm(Platform& p) {
  Call(p, 0x0B, 0);
}
void DriverGetInfo(Platform& p, FarPtr buffer32) {
  Call(p, 0x0C, 0x00, WithDsBx(buffer32));
}
FarPtr DriverGetControlBlock(Platform& p) {
  return DsBx(Call(p, 0x0C, 0x02));
}

FarPtr DriverGetPartDevices(Platform& p, FarPtr buffer) {
  return DsBx(Call(p, 0x0D, 0x00, WithDsBx(buffer)));
}

void DriverClearDevicePreset(Platform& p, FarPtr zeros8) {
  Call(p, 0x0D, 0x01, WithDsBx(zeros8));
}

FarPtr DriverGetDeviceTypes(Platform& p, FarPtr buffer256, uint8_t* highest) {
  const machine::Regs r = Call(p, 0x0D, 0x02, WithDsBx(buffer256));
  if (highest) *highest = r.al();
  return DsBx(r);
}

void DriverSetPartDevices(Platform& p, FarPtr devices8) {
  Call(p, 0x0D, 0x03, WithDsBx(devices8));
}
void DriverInitDevices(Platform& p) {
  Call(p, 0x0D, 0x04);
}

void DriverGetHooks(Platform& p, FarPtr* first, FarPtr* second) {
  const machine::Regs r = Call(p, 0x0E, 0x00);
  if (first) *first = DsBx(r);
  // DS:BX already carries the first hook, so the second comes in ES:CX; DriverSetHooks loads the
  // same pairs.
  if (second) *second = FarPtr{r.es, r.cx};
}

void DriverSetHooks(Platform& p, FarPtr first, FarPtr second) {
  machine::Regs r = WithDsBx(first);
  r.es = second.seg;
  r.cx = second.off;
  Call(p, 0x0E, 0x01, r);
}

FarPtr DriverGetChannelWork(Platform& p, uint16_t* recordSize) {
  const machine::Regs r = Call(p, 0x0F, 0);
  if (recordSize) *recordSize = r.cx;
  return DsBx(r);
}

uint16_t DriverGetStatus(Platform& p) {
  return Call(p, 0x10, 0x00).bx;
}
uint8_t DriverGetEndState(Platform& p) {
  return Call(p, 0x10, 0x02).bh();
}
uint16_t DriverGetBufferCount(Platform& p) {
  return Call(p, 0x10, 0x05).bx;
}
void DriverEndNotice(Platform& p) {
  Call(p, 0x11, 0);
}

}  // namespace zovi::platform
