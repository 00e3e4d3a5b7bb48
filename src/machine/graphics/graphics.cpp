/*
 * Port writes change the GRCG, palette and bank state, and the CPU access methods look that state
 * up on every call. A linear address is first matched to a plane; outside the windows, or with the
 * GRCG off, the access is plain memory. The drawing bank sits in the memory windows and the other
 * in hiddenBank_, with drawBank_ telling which is which. The port handlers capture `this`, so the
 * object must stay at its address while they can be called.
 */
#include "machine/graphics/graphics.h"

#include <algorithm>
#include <cstdio>

#include "machine/memory.h"
#include "machine/memory_map.h"
#include "machine/ports.h"

namespace zovi::machine {

namespace {
constexpr uint32_t PlaneBase(int plane) {
  return uint32_t{kPlaneSeg[plane]} << 4;
}
}  // namespace

Graphics::Graphics(Memory& memory, Ports& ports) : memory_(memory) {
  WireGrcg(ports);
  WirePalette(ports);
  WireBanks(ports);
}

void Graphics::WireGrcg(Ports& ports) {
  ports.OnOut(0x7C, [this](uint8_t v) { grcg_.WriteMode(v); });
  ports.OnOut(0x7E, [this](uint8_t v) { grcg_.WriteTile(v); });
}

void Graphics::WirePalette(Ports& ports) {
  ports.OnOut(0x6A, [this](uint8_t v) { palette_.WriteMode(v); });
  ports.OnOut(0xA8, [this](uint8_t v) { palette_.WriteIndex(v); });
  ports.OnOut(0xAA, [this](uint8_t v) { palette_.WriteLevel(Palette::kGreen, v); });
  ports.OnOut(0xAC, [this](uint8_t v) { palette_.WriteLevel(Palette::kRed, v); });
  ports.OnOut(0xAE, [this](uint8_t v) { palette_.WriteLevel(Palette::kBlue, v); });
}

void Graphics::WireBanks(Ports& ports) {
  ports.OnOut(0xA4, [this](uint8_t v) { displayBank_ = v & 1; });
  ports.OnOut(0xA6, [this](uint8_t v) { SelectDrawBank(v & 1); });
}

void Graphics::SelectDrawBank(int bank) {
  // Without this test, a repeated write of the same number would swap the banks while drawBank_
  // stayed the same.
  if (bank == drawBank_) return;
  for (int p = 0; p < 4; ++p)
    std::swap_ranges(Window(p), Window(p) + kWindowBytes, hiddenBank_[p].begin());
  drawBank_ = bank;
}

int Graphics::PlaneAt(uint32_t linear) {
  for (int p = 0; p < 4; ++p) {
    // The full 32 KB window counts, not just its 32000 dot bytes: plane 0 covers linear A8000h to
    // AFFFFh.
    if (linear >= PlaneBase(p) && linear < PlaneBase(p) + kWindowBytes) return p;
  }
  return -1;
}

uint8_t* Graphics::Window(int plane) const {
  return memory_.Linear(PlaneBase(plane));
}

uint8_t Graphics::Read8(FarPtr at) const {
  uint32_t linear = at.Linear();
  int plane = PlaneAt(linear);
  if (plane < 0 || !grcg_.on() || grcg_.rmw()) return memory_.Read8(at);
  uint32_t off = linear - PlaneBase(plane);
  std::array<uint8_t, 4> bytes;
  for (int p = 0; p < 4; ++p) bytes[p] = Window(p)[off];
  return grcg_.Compare(bytes);
}

void Graphics::Write8(FarPtr at, uint8_t v) {
  uint32_t linear = at.Linear();
  int plane = PlaneAt(linear);
  if (plane < 0 || !grcg_.on()) {
    memory_.Write8(at, v);
    return;
  }
  uint32_t off = linear - PlaneBase(plane);
  for (int p = 0; p < 4; ++p) {
    if (grcg_.PlaneEnabled(p)) Window(p)[off] = grcg_.Written(p, Window(p)[off], v);
  }
}

uint16_t Graphics::Read16(FarPtr at) const {
  // Each byte is matched to a plane separately, so a word across a window's edge gets both
  // treatments.
  return Read8(at) | (Read8(at + 1) << 8);
}

void Graphics::Write16(FarPtr at, uint16_t v) {
  Write8(at, v & 0xFF);
  Write8(at + 1, v >> 8);
}

void Graphics::SetDisplayMode(uint8_t ch) {
  displayMode_ = ch;
  if (ch != 0xC0) {
    char text[64];
    std::snprintf(text, sizeof text, "display mode CH=%02Xh shown as 640x400 colour", ch);
    notes_.emplace_back(text);
  }
}

const uint8_t* Graphics::DisplayPlane(int plane) const {
  plane &= 3;
  // A bank change alters what the returned pointer shows, so fetch it again for each picture.
  return displayBank_ == drawBank_ ? Window(plane) : hiddenBank_[plane].data();
}

}  // namespace zovi::machine
