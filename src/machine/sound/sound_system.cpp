#include "machine/sound/sound_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "machine/sound/lanes4.h"
#include "machine/sound/resampler.h"

namespace zovi::sound {

namespace {

// std::clamp's result, as two selections (vector min/max on vectors).
template <typename T, typename B>
inline T Clamp(T v, B lo, B hi) {
  v = v < lo ? lo : v;
  return hi < v ? hi : v;
}

using lanes4::F4;
using lanes4::I4;
using lanes4::Load;
using lanes4::Store;

}  // namespace

SoundSystem::SoundSystem(int outputRate) {
  SetOutputRate(outputRate);
}

SoundSystem::~SoundSystem() = default;

void SoundSystem::SetOutputRate(int hz) {
  resampler_.reset();
  outputRate_ = hz > 0 ? hz : kNativeRate;
  if (outputRate_ != kNativeRate) {
    resampler_ = std::make_unique<Resampler>(kNativeRate, outputRate_);
    if (!resampler_->Ok()) {
      // Without a resampler the sound cannot reach the sink at that rate: fall back to the
      // native rate rather than hand over mistimed frames.
      resampler_.reset();
      outputRate_ = kNativeRate;
    }
  }
  // One block at the output rate, plus the filter's latency released in bursts.
  const size_t frames = static_cast<size_t>(kBlock) * outputRate_ / kNativeRate + 1024;
  outL_.assign(frames, 0.0f);
  outR_.assign(frames, 0.0f);
  out_.assign(2 * frames, 0.0f);
}

void SoundSystem::SetMasterAttenuation(int steps) {
  steps = std::clamp(steps, 0, 127);
  masterGain_ = steps >= 127 ? 0.0f : static_cast<float>(std::pow(10.0, -0.75 * steps / 20.0));
}

void SoundSystem::RenderTo(uint64_t sample) {
  while (now_ < sample) {
    const int frames = static_cast<int>(std::min<uint64_t>(kBlock, sample - now_));
    RenderBlock(frames);
    now_ += frames;
  }
}

void SoundSystem::RenderBlock(int frames) {
  // The OPM stores its sums, PCM and SSG add theirs on top: the 32-bit total of the three.
  opm_.Render(sumL_, sumR_, frames);
  pcm_.Render(sumL_, sumR_, frames);
  ssg_.Render(sumL_, sumR_, frames);
  const float scale = masterGain_ / 32768.0f;
  // One vectorised pass: float conversion, 16-bit saturation and master gain. Saturating after
  // the conversion gives the same values (the conversion is monotonic and exact at the bounds).
  const int32_t* __restrict sumL = sumL_;
  const int32_t* __restrict sumR = sumR_;
  float* __restrict mixL = mixL_;
  float* __restrict mixR = mixR_;
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const F4 l = __builtin_convertvector(Load<I4>(sumL + i), F4);
    const F4 r = __builtin_convertvector(Load<I4>(sumR + i), F4);
    Store(mixL + i, Clamp(l, -32768.0f, 32767.0f) * scale);
    Store(mixR + i, Clamp(r, -32768.0f, 32767.0f) * scale);
  }
  for (; i < frames; ++i) {
    mixL[i] = Clamp(static_cast<float>(sumL[i]), -32768.0f, 32767.0f) * scale;
    mixR[i] = Clamp(static_cast<float>(sumR[i]), -32768.0f, 32767.0f) * scale;
  }
  if (!resampler_) {
    Deliver(mixL_, mixR_, frames);
    return;
  }
  const size_t capacity = outL_.size();
  size_t offset = 0;
  while (offset < static_cast<size_t>(frames)) {
    size_t consumed = 0;
    const size_t produced = resampler_->Process(mixL_ + offset, mixR_ + offset, frames - offset,
                                                consumed, outL_.data(), outR_.data(), capacity);
    Deliver(outL_.data(), outR_.data(), produced);
    offset += consumed;
    if (consumed == 0 && produced == 0) break;  // the resampler refused: drop the rest
  }
}

void SoundSystem::Flush() {
  if (!resampler_) return;
  const size_t capacity = outL_.size();
  while (const size_t produced = resampler_->Drain(outL_.data(), outR_.data(), capacity))
    Deliver(outL_.data(), outR_.data(), produced);
}

void SoundSystem::Deliver(const float* left, const float* right, size_t count) {
  if (!sink_ || count == 0) return;
  // Resampling can overshoot a full-scale input.
  float* __restrict out = out_.data();
  const float* __restrict l = left;
  const float* __restrict r = right;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const F4 cl = Clamp(Load<F4>(l + i), -1.0f, 1.0f);
    const F4 cr = Clamp(Load<F4>(r + i), -1.0f, 1.0f);
    Store(out + 2 * i, __builtin_shufflevector(cl, cr, 0, 4, 1, 5));
    Store(out + 2 * i + 4, __builtin_shufflevector(cl, cr, 2, 6, 3, 7));
  }
  for (; i < count; ++i) {
    out[2 * i] = Clamp(l[i], -1.0f, 1.0f);
    out[2 * i + 1] = Clamp(r[i], -1.0f, 1.0f);
  }
  sink_->Write(out, count);
}

}  // namespace zovi::sound
