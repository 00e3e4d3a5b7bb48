// The machine's sound: OPM, PCM8/ADPCM and SSG rendered on the OPM's native sample grid, mixed
// to stereo and resampled to the output rate for the current sink.
//
// Mixing: FM (16-bit saturated chip sums), PCM and SSG are added at equal weight in 32 bits and
// the total saturated to 16 bits, as the X68000's mixer clips; the master gain then scales the
// result (1.0 = 16-bit full scale at 0 dBFS) and the resampled output is clipped to [-1, 1].
// The driver applies per-channel attenuation itself (TL and PCM volume); the master gain here
// is the listener's knob, settable in the driver's 0.75 dB attenuation steps too.
//
// Time is counted in native samples; the driver stamps its register writes by calling
// RenderTo(sample) first and then writing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/sound/audio_sink.h"
#include "machine/sound/opm.h"
#include "machine/sound/pcm8.h"
#include "machine/sound/ssg.h"

namespace zovi::sound {

class Resampler;

class SoundSystem {
 public:
  explicit SoundSystem(int outputRate = 48000);
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Native samples rendered so far.
  uint64_t Now() const { return now_; }
  // Renders every chip up to native sample `sample` (nothing if it is not ahead of Now()) and
  // pushes the resampled output to the sink.
  void RenderTo(uint64_t sample);
  // Writes an OPM register at Now(): call RenderTo(stamp) first.
  void WriteOpm(uint8_t reg, uint8_t value) { opm_.Write(reg, value); }
  // Pushes what the resampler still holds to the sink (end of an offline render).
  void Flush();

  Opm& opm() { return opm_; }
  Pcm8& pcm() { return pcm_; }
  Ssg& ssg() { return ssg_; }

  void SetSink(AudioSink* sink) { sink_ = sink; }
  // Sets up the resampler: allocates, so not to be called while rendering live.
  void SetOutputRate(int hz);
  int OutputRate() const { return outputRate_; }

  void SetMasterGain(double linear) { masterGain_ = static_cast<float>(linear); }
  // 0..127 steps of 0.75 dB (0 = full level, 127 = silent, as the driver's attenuation).
  void SetMasterAttenuation(int steps);
  double MasterGain() const { return masterGain_; }

  // Frames mixed and handed to the resampler at once (larger blocks cost the resampler less).
  static constexpr int kBlock = 1024;

 private:
  void RenderBlock(int frames);
  // Interleaves, clips to [-1, 1] and hands `count` frames to the sink.
  void Deliver(const float* left, const float* right, size_t count);

  Opm opm_;
  Pcm8 pcm_;
  Ssg ssg_;
  AudioSink* sink_ = nullptr;
  std::unique_ptr<Resampler> resampler_;  // null when the output runs at the native rate
  int outputRate_ = 0;
  float masterGain_ = 1.0f;
  uint64_t now_ = 0;
  alignas(32) int32_t sumL_[kBlock];  // FM + PCM + SSG before the saturation
  alignas(32) int32_t sumR_[kBlock];
  alignas(32) float mixL_[kBlock];
  alignas(32) float mixR_[kBlock];
  std::vector<float> outL_, outR_;  // resampled frames, one array per channel
  std::vector<float> out_;          // interleaved frames for the sink
};

}  // namespace zovi::sound
