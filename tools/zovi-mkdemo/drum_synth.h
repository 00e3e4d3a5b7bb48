#pragma once
// Percussion and mallet sounds made from sine sweeps and noise under simple envelopes, as
// 16-bit-scale PCM at the ADPCM rate of 15 625 Hz (rate index 4, the driver's default).
#include <cstdint>
#include <vector>

namespace zovi::tools {

inline constexpr double kSampleRateHz = 15625.0;

using Pcm = std::vector<int16_t>;

Pcm SynthKick();              // sine falling from about 155 Hz to 45 Hz, with a short click
Pcm SynthSnare();             // 185 Hz body and high-passed noise
Pcm SynthClosedHat();         // short bright noise
Pcm SynthOpenHat();           // the same noise, ringing longer
Pcm SynthClap();              // three quick noise bursts and a tail
Pcm SynthTom();               // sine falling from 150 Hz to 95 Hz
Pcm SynthMarimba(double hz);  // sine with a fast-dying fourth and tenth partial

}  // namespace zovi::tools
