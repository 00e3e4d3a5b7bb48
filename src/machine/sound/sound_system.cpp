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
  opm_.Render(fmL_, fmR_, frames);
  std::fill_n(addL_, frames, 0);
  std::fill_n(addR_, frames, 0);
  pcm_.Render(addL_, addR_, frames);
  ssg_.Render(addL_, addR_, frames);
  const float scale = masterGain_ / 32768.0f;
  for (int i = 0; i < frames; ++i) {
    const int32_t l = std::clamp(fmL_[i] + addL_[i], -32768, 32767);
    const int32_t r = std::clamp(fmR_[i] + addR_[i], -32768, 32767);
    mixed_[2 * i] = static_cast<float>(l) * scale;
    mixed_[2 * i + 1] = static_cast<float>(r) * scale;
  }
  if (!resampler_) {
    Deliver(mixed_, frames);
    return;
  }
  const size_t capacity = out_.size() / 2;
  size_t offset = 0;
  while (offset < static_cast<size_t>(frames)) {
    size_t consumed = 0;
    const size_t produced =
        resampler_->Process(mixed_ + 2 * offset, frames - offset, consumed, out_.data(), capacity);
    Deliver(out_.data(), produced);
    offset += consumed;
    if (consumed == 0 && produced == 0) break;  // the resampler refused: drop the rest
  }
}

void SoundSystem::Flush() {
  if (!resampler_) return;
  const size_t capacity = out_.size() / 2;
  while (const size_t produced = resampler_->Drain(out_.data(), capacity))
    Deliver(out_.data(), produced);
}

void SoundSystem::Deliver(float* frames, size_t count) {
  if (!sink_ || count == 0) return;
  // Resampling can overshoot a full-scale input.
  for (size_t i = 0; i < 2 * count; ++i) frames[i] = std::clamp(frames[i], -1.0f, 1.0f);
  sink_->Write(frames, count);
}

}  // namespace zovi::sound
