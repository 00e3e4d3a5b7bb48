#include "machine/sound/ssg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "machine/sound/opm.h"

namespace zovi::sound {

void Ssg::SetTone(int ch, double hz) {
  if (ch < 0 || ch >= kChannels) return;
  if (!(hz > 0.0)) {
    KeyOff(ch);
    return;
  }
  // Phase increment of a 32-bit accumulator per native sample.
  const double f = std::min(hz, kNativeRate / 2.0 - 1.0);
  channels_[ch].inc = static_cast<uint32_t>(std::llround(f * 4294967296.0 / kNativeRate));
  channels_[ch].on = true;
}

void Ssg::SetPeriod(int ch, int period) {
  SetTone(ch, kSsgClockHz / (16.0 * std::clamp(period, 1, 4095)));
}

void Ssg::SetVolume(int ch, int v0to15) {
  if (ch >= 0 && ch < kChannels) channels_[ch].amplitude = kSsgAmplitude[std::clamp(v0to15, 0, 15)];
}

void Ssg::KeyOff(int ch) {
  if (ch >= 0 && ch < kChannels) channels_[ch].on = false;
}

namespace {

using I8 = int32_t __attribute__((vector_size(32)));

// Adds v to count samples of both sides; built for AVX2 and the baseline, picked by the loader.
// (The vector is moved with memcpy and never crosses a call, whose ABI differs between builds.)
__attribute__((target_clones("avx2", "default"))) void AddToBoth(int32_t* __restrict left,
                                                                 int32_t* __restrict right,
                                                                 int count, int32_t v) {
  const I8 add = {v, v, v, v, v, v, v, v};
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    I8 l, r;
    std::memcpy(&l, left + i, sizeof l);
    std::memcpy(&r, right + i, sizeof r);
    l += add;
    r += add;
    std::memcpy(left + i, &l, sizeof l);
    std::memcpy(right + i, &r, sizeof r);
  }
  for (; i < count; ++i) {
    left[i] += v;
    right[i] += v;
  }
}

}  // namespace

// A channel's value is +amplitude while the accumulator's top bit is clear, -amplitude while it
// is set. The sum stays the same until some channel's top bit flips, so it is added in runs.
void Ssg::Render(int32_t* left, int32_t* right, int frames) {
  int i = 0;
  while (i < frames) {
    int run = frames - i;
    int32_t sum = 0;
    bool any = false;
    for (const Channel& c : channels_) {
      if (!c.on || c.amplitude == 0) continue;
      any = true;
      sum += (c.phase & 0x80000000u) ? -c.amplitude : c.amplitude;
      if (c.inc == 0) continue;
      // Samples before the accumulator reaches the next multiple of 2^31.
      const uint64_t toFlip = ((uint64_t{1} << 31) - (c.phase & 0x7FFFFFFFu) + c.inc - 1) / c.inc;
      run = static_cast<int>(std::min<uint64_t>(run, toFlip));
    }
    if (!any) return;
    AddToBoth(left + i, right + i, run, sum);
    for (Channel& c : channels_)
      if (c.on && c.amplitude != 0) c.phase += static_cast<uint32_t>(run) * c.inc;
    i += run;
  }
}

}  // namespace zovi::sound
