#include "machine/sound/sound_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "machine/sound/resampler.h"

namespace zovi::sound {

namespace {

// std::clamp's result, as two selections (vector min/max on vectors).
template <typename T, typename B>
inline T Clamp(T v, B lo, B hi) {
  v = v < lo ? lo : v;
  return hi < v ? hi : v;
}

// Eight lanes: one AVX2 register in the AVX2 build of the pass below, two SSE registers in the
// baseline build. The loader picks the build once, by the processor. (Vectors are moved
// with memcpy and never passed to or returned from a function, whose ABI would differ between
// the builds.)
using F8 = float __attribute__((vector_size(32)));
#define ZOVI_MIX_CLONES __attribute__((target_clones("avx2", "default")))

// Side arrays to interleaved frames, clipped to [-1, 1] (resampling can overshoot a
// full-scale input).
ZOVI_MIX_CLONES void Interleave(const float* __restrict left, const float* __restrict right,
                                float* __restrict out, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    F8 l, r;
    std::memcpy(&l, left + i, sizeof l);
    std::memcpy(&r, right + i, sizeof r);
    l = l < -1.0f ? -1.0f : l;
    l = 1.0f < l ? 1.0f : l;
    r = r < -1.0f ? -1.0f : r;
    r = 1.0f < r ? 1.0f : r;
    const F8 lo = __builtin_shufflevector(l, r, 0, 8, 1, 9, 2, 10, 3, 11);
    const F8 hi = __builtin_shufflevector(l, r, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(out + 2 * i, &lo, sizeof lo);
    std::memcpy(out + 2 * i + 8, &hi, sizeof hi);
  }
  for (; i < count; ++i) {
    out[2 * i] = Clamp(left[i], -1.0f, 1.0f);
    out[2 * i + 1] = Clamp(right[i], -1.0f, 1.0f);
  }
}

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

void SoundSystem::SetGainDb(double db) {
  masterGain_ = static_cast<float>(std::pow(10.0, db / 20.0));
}

void SoundSystem::RenderTo(uint64_t sample) {
  while (now_ < sample) {
    const int frames = static_cast<int>(std::min<uint64_t>(kBlock, sample - now_));
    RenderBlock(frames);
    now_ += frames;
  }
}

void SoundSystem::RenderBlock(int frames) {
  // The OPM stores its sums and the SSG adds its own; the PCM stores its sum.
  opm_.Render(fmL_, fmR_, frames);
  ssg_.Render(fmL_, fmR_, frames);
  pcm_.RenderOnSilence(pcmL_, pcmR_, frames);
  stage_.Process(fmL_, fmR_, pcmL_, pcmR_, mixL_, mixR_, frames, masterGain_ / 32768.0f);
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
  float* out = out_.data();
  Interleave(left, right, out, count);
  sink_->Write(out, count);
}

}  // namespace zovi::sound
