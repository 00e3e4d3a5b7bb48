#include "machine/sound/sound_system.h"

#include <algorithm>
#include <cmath>

#include "machine/sound/resampler.h"

namespace zovi::sound {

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
  // One branch-free pass: 16-bit saturation, master gain and float conversion.
  for (int i = 0; i < frames; ++i) {
    mixL_[i] = static_cast<float>(std::clamp(sumL_[i], -32768, 32767)) * scale;
    mixR_[i] = static_cast<float>(std::clamp(sumR_[i], -32768, 32767)) * scale;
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
  for (size_t i = 0; i < count; ++i) {
    out[2 * i] = std::clamp(left[i], -1.0f, 1.0f);
    out[2 * i + 1] = std::clamp(right[i], -1.0f, 1.0f);
  }
  sink_->Write(out, count);
}

}  // namespace zovi::sound
