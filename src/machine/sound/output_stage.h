// The X68000's analog path after the chips, modelled at the native rate (62 500 Hz), per side,
// with x the input, y the output and x1, y1 (x2, y2) the previous samples':
//
//   FM (the OPM after its DAC, and the SSG), 16-bit scale:
//     gain       4096 / 8168 (the FM at half the chip's digital scale against the PCM)
//     DC block   y = x - x1 + (1 - 2^-10 - 2^-12) y1                 -3 dB near 12 Hz
//     low-pass   y = 29/128 (x + x1) + 70/128 y1                      -1.7 dB at 4 kHz,
//                                                                     -4.9 at 8, -11.3 at 16
//   PCM (ADPCM single mode or the PCM8 sum), 16-bit scale:
//     gain       0.988
//     high-pass  y = x - x1 + (1 - 2^-5 - 2^-10) y1                   -3 dB near 321 Hz
//     high-pass  y = x - x1 + (1 - 2^-8 - 2^-9 - 2^-12) y1            -3 dB near 61 Hz
//     low-pass   y = 26/1024 (x + 2 x1 + x2) + 1537/1024 y1 - 617/1024 y2
//                                                                     -4.2 dB at 4 kHz, -15 at 8
//     low-pass   y = 356/1024 (x + x1) + 312/1024 y1                  -2.1 dB at 8 kHz
//
// The two paths are added, the sum scaled to the output (the listener's gain over 32 768), and
// only then limited to [-1, 1]. Every low-pass passes DC at unity. OutputFilter::kNone keeps
// the gains and leaves the filters out: the chips' own output.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zovi::sound {

enum class OutputFilter { kX68000, kNone };

// "x68000" or "none"; nothing for any other name.
std::optional<OutputFilter> OutputFilterNamed(std::string_view name);

inline constexpr double kFmPathGain = 4096.0 / 8168.0;
inline constexpr double kPcmPathGain = 0.988;

class OutputStage {
 public:
  OutputStage() { Reset(); }

  // Changing the filter starts it from silence.
  void SetFilter(OutputFilter f);
  OutputFilter Filter() const { return filter_; }
  // Clears the filters' memory.
  void Reset();

  // Both paths of `frames` samples per side into the output: outL/outR get the limited sum of
  // the filtered paths times `scale`.
  void Process(const int32_t* fmL, const int32_t* fmR, const int32_t* pcmL, const int32_t* pcmR,
               float* outL, float* outR, int frames, float scale);

  // The filters' memory, four lanes each (FM left, FM right, PCM left, PCM right): x1 and y1 of
  // the three first-order sections, then x1, x2, y1, y2 of the second-order one.
  static constexpr int kStates = 10;

 private:
  OutputFilter filter_ = OutputFilter::kX68000;
  alignas(32) double state_[kStates][4];
};

}  // namespace zovi::sound
