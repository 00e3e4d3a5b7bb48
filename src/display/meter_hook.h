#pragma once
// Sixteen level meters in the status panel, one per channel A..H, P..W, two cells high on
// rows 2 and 3 above the channel letters. A display hook inside the driver's tick writes
// the block characters 80h..87h straight into text VRAM, so the bars keep the colour the
// panel gave those cells. Every rate counts hook calls.
//
// Channel k owns column 49 + 2k (byte offsets 100h + 4k on row 2 and 1A0h + 4k on row 3 of
// segment A000h); the cell to its right gets a space. Level L (0..15) is drawn as
//   L 0..7:  upper space,         lower 80h + L
//   L 8..15: upper 80h + (L - 8), lower 87h
#include "platform/far_routine.h"
#include "program/program.h"

namespace zovi::display {

constexpr int kMeterChannels = 16;
constexpr uint16_t kMeterUpperRow = 0x100;
constexpr uint16_t kMeterLowerRow = 0x1A0;

// One call from the driver's hook chain (SS:BP on the first ChannelWork, DX its size).
void MeterHook(program::Program& p, platform::HookRegs& r);

void InstallMeterHook(program::Program& p);
void RemoveMeterHook(program::Program& p);

}  // namespace zovi::display
