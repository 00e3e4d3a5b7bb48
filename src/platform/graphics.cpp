/*
 * Drives the graphics display through int 18h, the I/O ports and the graphics memory object, which
 * sees each access as a separate read or write. Each operation ends by calling the machine's
 * Service, so work that has fallen due gets its turn.
 */
#include "platform/graphics.h"

#include "machine/graphics/graphics.h"
#include "machine/machine.h"

namespace zovi::platform {

namespace {
machine::FarPtr M(FarPtr at) {
  return machine::FarPtr{at.seg, at.off};
}

// CH matters only to the mode call; the display switches leave it 0.
void Bios(Platform& p, uint8_t ah, uint8_t ch = 0) {
  machine::Regs r;
  r.set_ah(ah);
  r.set_ch(ch);
  p.machine->Interrupt(0x18, r);
  p.machine->Service();
}
}  // namespace

void GfxShow(Platform& p) {
  Bios(p, 0x40);
}
void GfxHide(Platform& p) {
  Bios(p, 0x41);
}
void GfxSetMode(Platform& p, uint8_t ch) {
  Bios(p, 0x42, ch);
}

void OutPort(Platform& p, uint16_t port, uint8_t value) {
  p.machine->ports().Out(port, value);
  p.machine->Service();
}

uint8_t InPort(Platform& p, uint16_t port) {
  // The value is taken before Service runs, so what servicing does can't alter the result; the
  // VRAM reads keep the same order.
  uint8_t v = p.machine->ports().In(port);
  p.machine->Service();
  return v;
}

void GfxWriteByte(Platform& p, FarPtr at, uint8_t value) {
  p.machine->graphics().Write8(M(at), value);
  p.machine->Service();
}

void GfxWriteWord(Platform& p, FarPtr at, uint16_t value) {
  p.machine->graphics().Write16(M(at), value);
  p.machine->Service();
}

uint8_t GfxReadByte(Platform& p, FarPtr at) {
  uint8_t v = p.machine->graphics().Read8(M(at));
  p.machine->Service();
  return v;
}

uint16_t GfxReadWord(Platform& p, FarPtr at) {
  uint16_t v = p.machine->graphics().Read16(M(at));
  p.machine->Service();
  return v;
}

void GfxFill(Platform& p, FarPtr at, uint8_t value, size_t n) {
  auto& g = p.machine->graphics();
  // Each byte is its own access, because the GRCG may act on every one. Service runs once after
  // the loop, not between bytes, and still runs when `n` is 0.
  for (size_t i = 0; i < n; ++i) g.Write8(M(at) + static_cast<int>(i), value);
  p.machine->Service();
}

void GfxWriteBlock(Platform& p, FarPtr at, const void* in, size_t n) {
  auto& g = p.machine->graphics();
  const auto* bytes = static_cast<const uint8_t*>(in);
  for (size_t i = 0; i < n; ++i) g.Write8(M(at) + static_cast<int>(i), bytes[i]);
  p.machine->Service();
}

void GfxReadBlock(Platform& p, FarPtr at, void* out, size_t n) {
  auto& g = p.machine->graphics();
  auto* bytes = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < n; ++i) bytes[i] = g.Read8(M(at) + static_cast<int>(i));
  p.machine->Service();
}

}  // namespace zovi::platform
