#include "machine/sound/ssg.h"

#include <algorithm>
#include <cmath>

#include "machine/sound/lanes4.h"
#include "machine/sound/opm.h"

namespace zovi::sound {

using lanes4::I4;
using lanes4::Load;
using lanes4::Store;
using lanes4::U4;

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

// A channel's value is +amplitude while the accumulator's top bit is clear, -amplitude while it
// is set. The sounding channels are summed four samples at a time, then added to both sides.
void Ssg::Render(int32_t* left, int32_t* right, int frames) {
  Channel* on[kChannels];
  int count = 0;
  for (Channel& c : channels_)
    if (c.on && c.amplitude != 0) on[count++] = &c;
  if (count == 0 || frames <= 0) return;
  U4 phase[kChannels], step[kChannels];
  for (int k = 0; k < count; ++k) {
    const uint32_t p = on[k]->phase, d = on[k]->inc;
    phase[k] = U4{p, p + d, p + 2 * d, p + 3 * d};
    step[k] = U4{4 * d, 4 * d, 4 * d, 4 * d};
  }
  int32_t* __restrict l = left;
  int32_t* __restrict r = right;
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    I4 sum = {0, 0, 0, 0};
    for (int k = 0; k < count; ++k) {
      const I4 sign = reinterpret_cast<I4>(phase[k]) >> 31;  // 0 or -1
      const int32_t a = on[k]->amplitude;
      sum += (I4{a, a, a, a} ^ sign) - sign;
      phase[k] += step[k];
    }
    Store(l + i, Load<I4>(l + i) + sum);
    Store(r + i, Load<I4>(r + i) + sum);
  }
  for (int k = 0; k < count; ++k) {
    uint32_t p = phase[k][0];
    for (int j = i; j < frames; ++j) {
      const int32_t v = (p & 0x80000000u) ? -on[k]->amplitude : on[k]->amplitude;
      l[j] += v;
      r[j] += v;
      p += on[k]->inc;
    }
    on[k]->phase = p;
  }
}

}  // namespace zovi::sound
