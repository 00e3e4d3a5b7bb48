#include "machine/sound/pcm8.h"

#include <algorithm>

namespace zovi::sound {

void Pcm8::Reset() {
  channels_.fill(Channel{});
  pcm8_ = true;
}

void Pcm8::SetMode(bool pcm8) {
  pcm8_ = pcm8;
  if (!pcm8)
    for (int ch = 1; ch < kChannels; ++ch) Stop(ch);
}

void Pcm8::ApplyRate(Channel& c, int rateIndex, bool pcm8) {
  int r = rateIndex & 7;
  if (!pcm8 && r > 4) r = 4;
  c.divider = kPcmRateDivider[r];
  c.format = r == 5 ? Format::kPcm16 : (r == 6 ? Format::kPcm8 : Format::kAdpcm);
}

void Pcm8::Play(int ch, const uint8_t* data, size_t bytes, int rateIndex, int volume, int pan,
                bool correction) {
  if (ch < 0 || ch >= kChannels || (!pcm8_ && ch != 0)) return;
  Channel& c = channels_[ch];
  c = Channel{};
  ApplyRate(c, rateIndex, pcm8_);
  SetVolume(ch, volume);
  SetPan(ch, pan);
  c.correction = correction;
  c.data = data;
  switch (c.format) {
    case Format::kAdpcm:
      c.total = 2 * bytes;
      break;
    case Format::kPcm16:
      c.total = bytes / 2;
      break;
    case Format::kPcm8:
      c.total = bytes;
      break;
  }
  if (c.divider == 0 || c.total == 0 || data == nullptr) return;
  c.decoder.Reset();
  c.cur = Fetch(c);
  Prefetch(c);
  c.phase = 0;
  c.active = true;
}

void Pcm8::Stop(int ch) {
  if (ch >= 0 && ch < kChannels) channels_[ch].active = false;
}

void Pcm8::SetVolume(int ch, int v) {
  if (ch >= 0 && ch < kChannels) channels_[ch].gain = kPcm8GainX16[std::clamp(v, 0, 15)];
}

void Pcm8::SetPan(int ch, int p) {
  if (ch < 0 || ch >= kChannels) return;
  channels_[ch].maskL = (p & 1) ? -1 : 0;
  channels_[ch].maskR = (p & 2) ? -1 : 0;
}

void Pcm8::SetRate(int ch, int r) {
  if (ch < 0 || ch >= kChannels) return;
  Channel& c = channels_[ch];
  const Format before = c.format;
  ApplyRate(c, r, pcm8_);
  // The data cannot change its encoding in the middle of a sample; rate 7 silences it.
  if (c.format != before || c.divider == 0) c.active = false;
  c.phase = std::min(c.phase, std::max(c.divider - 1, 0));
}

// Next value of the sample on the 12-bit scale: ADPCM low nibble first, 16-bit big-endian / 16,
// 8-bit * 16.
inline int32_t Pcm8::Fetch(Channel& c) {
  const size_t i = c.next++;
  switch (c.format) {
    case Format::kAdpcm: {
      const uint8_t byte = c.data[i >> 1];
      return c.decoder.Decode((i & 1) ? byte >> 4 : byte & 15);
    }
    case Format::kPcm16: {
      const int16_t v = static_cast<int16_t>((c.data[2 * i] << 8) | c.data[2 * i + 1]);
      return v >> 4;
    }
    case Format::kPcm8:
      return static_cast<int8_t>(c.data[i]) * 16;
  }
  return 0;
}

// Decodes one value ahead, for the interpolation; past the end x[k+1] is 0.
void Pcm8::Prefetch(Channel& c) {
  c.curIsLast = c.next >= c.total;
  c.ahead = c.curIsLast ? 0 : Fetch(c);
}

void Pcm8::Render(int32_t* left, int32_t* right, int frames) {
  for (Channel& c : channels_)
    if (c.active) RenderChannel(c, left, right, frames);
}

namespace {

// y = x[k] + (x[k+1] - x[k]) * phase / divider on the 16-bit scale, for n samples from `phase`.
// The divider is a constant here, so the division compiles to a multiply (same results).
// A whole period (the usual case) is a loop of constant length, which the compiler vectorises.
template <int kDivider>
void Interpolate(int32_t cur, int32_t ahead, int32_t gain, int32_t maskL, int32_t maskR, int phase,
                 int n, int32_t* __restrict left, int32_t* __restrict right) {
  const int32_t base = cur * kDivider, delta = ahead - cur;
  auto at = [&](int j) { return (base + delta * (phase + j)) * gain / kDivider; };
  if (n == kDivider) {
    for (int j = 0; j < kDivider; ++j) {
      const int32_t y = at(j);
      left[j] += y & maskL;
      right[j] += y & maskR;
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    const int32_t y = at(j);
    left[j] += y & maskL;
    right[j] += y & maskR;
  }
}

// x[k] held for n samples (a whole period as a loop of constant length).
template <int kDivider>
void Hold(int32_t yl, int32_t yr, int n, int32_t* __restrict left, int32_t* __restrict right) {
  if (n == kDivider) {
    for (int j = 0; j < kDivider; ++j) {
      left[j] += yl;
      right[j] += yr;
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    left[j] += yl;
    right[j] += yr;
  }
}

// One stretch of a period for divider kDivider, interpolated or held.
template <int kDivider>
void Period(bool correction, int32_t cur, int32_t ahead, int32_t gain, int32_t maskL, int32_t maskR,
            int phase, int n, int32_t* left, int32_t* right) {
  if (correction) {
    Interpolate<kDivider>(cur, ahead, gain, maskL, maskR, phase, n, left, right);
  } else {
    const int32_t y = cur * gain;
    Hold<kDivider>(y & maskL, y & maskR, n, left, right);
  }
}

}  // namespace

void Pcm8::RenderChannel(Channel& c, int32_t* left, int32_t* right, int frames) {
  int i = 0;
  while (i < frames && c.active) {
    const int n = std::min(frames - i, c.divider - c.phase);
    auto run = [&](auto period) {
      period(c.correction, c.cur, c.ahead, c.gain, c.maskL, c.maskR, c.phase, n, left + i,
             right + i);
    };
    switch (c.divider) {
      case 4:
        run(Period<4>);
        break;
      case 6:
        run(Period<6>);
        break;
      case 8:
        run(Period<8>);
        break;
      case 12:
        run(Period<12>);
        break;
      default:
        run(Period<16>);
        break;
    }
    i += n;
    c.phase += n;
    if (c.phase == c.divider) {
      c.phase = 0;
      if (c.curIsLast) {
        c.active = false;
        break;
      }
      c.cur = c.ahead;
      Prefetch(c);
    }
  }
}

}  // namespace zovi::sound
