// Helpers for the OPM tests: patch set-up, rendering and signal measurements.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "machine/sound/opm.h"

namespace zovi::sound::testing {

inline constexpr double kSampleRate = 62500.0;

// The largest magnitude a full-level operator (+-8168) reaches at the output: -8168 through
// the DAC, which rounds towards minus infinity.
inline constexpr int32_t kOperatorPeak = -OpmDac(-8168);
static_assert(kOperatorPeak == 8176);

struct Stereo {
  std::vector<int32_t> left, right;
};

inline Stereo RenderStereo(Opm& opm, int frames) {
  Stereo s{std::vector<int32_t>(frames), std::vector<int32_t>(frames)};
  opm.Render(s.left.data(), s.right.data(), frames);
  return s;
}

inline std::vector<int32_t> RenderLeft(Opm& opm, int frames) {
  return RenderStereo(opm, frames).left;
}

// Slot register offset: slot s = ch + 8 k with k = 0 M1, 1 M2, 2 C1, 3 C2.
inline uint8_t SlotReg(int base, int ch, int k) {
  return static_cast<uint8_t>(base + ch + 8 * k);
}

// Puts every operator of a channel at rest: TL 127, instant attack, no decay, fastest release.
inline void SilenceChannel(Opm& opm, int ch) {
  for (int k = 0; k < 4; ++k) {
    opm.Write(SlotReg(0x40, ch, k), 0x01);
    opm.Write(SlotReg(0x60, ch, k), 0x7F);
    opm.Write(SlotReg(0x80, ch, k), 0x1F);
    opm.Write(SlotReg(0xA0, ch, k), 0x00);
    opm.Write(SlotReg(0xC0, ch, k), 0x00);
    opm.Write(SlotReg(0xE0, ch, k), 0x0F);
  }
}

// Algorithm 7, both sides, operator k at TL 0 (others silent), sustained at full level.
inline void SinePatch(Opm& opm, int ch, int kc, int kf, int mul = 1, int dt1 = 0, int dt2 = 0,
                      int k = 0) {
  SilenceChannel(opm, ch);
  opm.Write(0x20 + ch, 0xC7);
  opm.Write(0x28 + ch, static_cast<uint8_t>(kc));
  opm.Write(0x30 + ch, static_cast<uint8_t>(kf << 2));
  opm.Write(SlotReg(0x40, ch, k), static_cast<uint8_t>((dt1 << 4) | mul));
  opm.Write(SlotReg(0x60, ch, k), 0x00);
  opm.Write(SlotReg(0xC0, ch, k), static_cast<uint8_t>(dt2 << 6));
}

// Key-on bits of register 08h for slot k.
inline uint8_t KeyBit(int k) {
  static constexpr uint8_t bits[4] = {0x08, 0x20, 0x10, 0x40};
  return bits[k];
}

// Mean period from the first to the last rising zero crossing, interpolated linearly.
inline double MeasureFrequency(const std::vector<int32_t>& x, size_t from = 0,
                               size_t to = SIZE_MAX) {
  to = std::min(to, x.size());
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double t = (i - 1) + static_cast<double>(-x[i - 1]) / (x[i] - x[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return kSampleRate * (crossings - 1) / (last - first);
}

inline double Cents(double f, double ref) {
  return 1200.0 * std::log2(f / ref);
}

inline int32_t Peak(const std::vector<int32_t>& x, size_t from = 0, size_t to = SIZE_MAX) {
  int32_t p = 0;
  for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::abs(x[i]));
  return p;
}

inline double Db(double ratio) {
  return 20.0 * std::log10(ratio);
}

// Amplitude of the component at frequency f (Hann-windowed correlation), in the input's units.
template <typename T>
double ToneAmplitude(const std::vector<T>& x, double f, double rate = kSampleRate) {
  double re = 0, im = 0, wsum = 0;
  const size_t n = x.size();
  for (size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
    const double a = 2 * std::numbers::pi * f * i / rate;
    re += w * x[i] * std::cos(a);
    im += w * x[i] * std::sin(a);
    wsum += w;
  }
  return 2.0 * std::hypot(re, im) / wsum;
}

}  // namespace zovi::sound::testing
