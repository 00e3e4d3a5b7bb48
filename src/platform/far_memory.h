#pragma once
// Far memory access: reading and writing bytes of the machine's memory in place, as the
// program does with the driver's control block, the BIOS work area and text VRAM.
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

uint8_t PeekByte(Platform& p, FarPtr at);
void PokeByte(Platform& p, FarPtr at, uint8_t value);
uint16_t PeekWord(Platform& p, FarPtr at);
void PokeWord(Platform& p, FarPtr at, uint16_t value);
void PeekBlock(Platform& p, FarPtr at, void* out, size_t n);
void PokeBlock(Platform& p, FarPtr at, const void* in, size_t n);

}  // namespace zovi::platform
