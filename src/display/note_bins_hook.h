#pragma once
// The note spectrum above the keyboards: 96 bins, one per keyboard key, in which a red dash
// rises with the loudness of the notes parts A..H sound near that pitch and falls back over
// time. It runs as a display hook inside the driver's tick; every rate counts hook calls.
//
// The area is 64 lines by 48 bytes from x = 0, starting on line 0 (line 16 with CB_LOWER);
// its last line is the baseline. Bin i is the four dots 4i..4i+3 (the high half of byte
// i / 2 for even i, the low half for odd i); level v (0..31) is the dash 2v lines above the
// baseline, level 0 the baseline itself.
#include "platform/far_routine.h"
#include "program/program.h"

namespace zovi::display {

constexpr int kSpectrumBins = 96;
constexpr int kSpectrumLines = 64;
constexpr int kSpectrumBytes = 48;
constexpr int kSpectrumLowered = 16;
constexpr uint8_t kSpectrumTop = 31;

// One call from the driver's hook chain (SS:BP on the first ChannelWork, DX its size).
void SpectrumHook(program::Program& p, platform::HookRegs& r);

void InstallSpectrumHook(program::Program& p);
void RemoveSpectrumHook(program::Program& p);

}  // namespace zovi::display
