#pragma once
// Graphics operations: the display switch (int 18h), I/O ports (GRCG 7Ch/7Eh, palette
// 6Ah/A8h-AEh, banks A4h/A6h) and graphics VRAM access.
//
// Graphics VRAM (planes at A800h blue, B000h red, B800h green, E000h intensity, 80 bytes a
// line, bit 7 the leftmost dot) must be written and read with the Gfx operations below:
// they go through the GRCG as a CPU access does, so that its modes take effect. Plain far
// memory access (PokeByte and the like) bypasses it.
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

// Plane segments in plane order.
constexpr uint16_t kGvramBlue = 0xA800;
constexpr uint16_t kGvramRed = 0xB000;
constexpr uint16_t kGvramGreen = 0xB800;
constexpr uint16_t kGvramIntensity = 0xE000;

// int 18h AH=40h / 41h: graphics display on / off.
void GfxShow(Platform& p);
void GfxHide(Platform& p);
// int 18h AH=42h: display mode in CH (C0h: 640 x 400, colour).
void GfxSetMode(Platform& p, uint8_t ch);

void OutPort(Platform& p, uint16_t port, uint8_t value);
uint8_t InPort(Platform& p, uint16_t port);

// One CPU access of graphics VRAM. A word puts its low byte at `at`, its high byte after it.
void GfxWriteByte(Platform& p, FarPtr at, uint8_t value);
void GfxWriteWord(Platform& p, FarPtr at, uint16_t value);
uint8_t GfxReadByte(Platform& p, FarPtr at);
uint16_t GfxReadWord(Platform& p, FarPtr at);
// Byte-by-byte accesses from `at` on, the offset wrapping in the segment as string
// instructions do: n bytes of `value`, n bytes from `in`, n bytes into `out`.
void GfxFill(Platform& p, FarPtr at, uint8_t value, size_t n);
void GfxWriteBlock(Platform& p, FarPtr at, const void* in, size_t n);
void GfxReadBlock(Platform& p, FarPtr at, void* out, size_t n);

}  // namespace zovi::platform
