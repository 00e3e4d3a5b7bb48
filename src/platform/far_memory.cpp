/*
 * Reads and writes the machine's memory directly at a far address, with M turning the platform's
 * pointer into the machine's own type; unlike the Gfx operations, these accesses don't call the
 * machine's Service afterwards.
 */
#include "platform/far_memory.h"

#include "machine/machine.h"

namespace zovi::platform {

namespace {
machine::FarPtr M(FarPtr p) { return machine::FarPtr{p.seg, p.off}; }
}  // namespace

uint8_t PeekByte(Platform& p, FarPtr at) { return p.machine->memory().Read8(M(at)); }
void PokeByte(Platform& p, FarPtr at, uint8_t v) { p.machine->memory().Write8(M(at), v); }
uint16_t PeekWord(Platform& p, FarPtr at) { return p.machine->memory().Read16(M(at)); }
void PokeWord(Platform& p, FarPtr at, uint16_t v) { p.machine->memory().Write16(M(at), v); }
void PeekBlock(Platform& p, FarPtr at, void* out, size_t n) {
  p.machine->memory().ReadBlock(M(at), out, n);
}
void PokeBlock(Platform& p, FarPtr at, const void* in, size_t n) {
  p.machine->memory().WriteBlock(M(at), in, n);
}

}  // namespace zovi::platform
