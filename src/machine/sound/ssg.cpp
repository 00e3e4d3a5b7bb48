#include "machine/sound/ssg.h"

#include <algorithm>
#include <cmath>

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

void Ssg::Render(int32_t* left, int32_t* right, int frames) {
  for (Channel& c : channels_) {
    if (!c.on || c.amplitude == 0) continue;
    for (int i = 0; i < frames; ++i) {
      const int32_t v = (c.phase & 0x80000000u) ? -c.amplitude : c.amplitude;
      left[i] += v;
      right[i] += v;
      c.phase += c.inc;
    }
  }
}

}  // namespace zovi::sound
