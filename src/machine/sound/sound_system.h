// The machine's sound: OPM, PCM8/ADPCM and SSG rendered on the OPM's native sample grid, passed
// through the X68000's output stage and resampled to the output rate for the current sink.
//
// Mixing: the FM path (the OPM's 16-bit saturated chip sums plus the SSG) and the PCM path
// (ADPCM or the PCM8 sum on the 16-bit scale) each go through their gain and filters
// (output_stage.h); their sum times the master gain (1.0: 16-bit full scale = 1.0) is limited to
// [-1, 1], and so is the resampled output (resampling can overshoot a full-scale input). The
// driver applies per-channel attenuation itself (TL and PCM volume); the master gain here is
// the listener's knob, set in dB.
//
// Time is counted in native samples; the driver stamps its register writes by calling
// RenderTo(sample) first and then writing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/sound/audio_sink.h"
#include "machine/sound/opm.h"
#include "machine/sound/output_stage.h"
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

  // The output stage's filters, or none (the chips' own sound); the gains stay either way.
  void SetFilter(OutputFilter f) { stage_.SetFilter(f); }
  OutputFilter Filter() const { return stage_.Filter(); }

  // The listener's level in dB, 0 = the machine's.
  void SetGainDb(double db);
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
  OutputStage stage_;
  alignas(32) int32_t fmL_[kBlock];  // OPM + SSG
  alignas(32) int32_t fmR_[kBlock];
  alignas(32) int32_t pcmL_[kBlock];  // ADPCM or the PCM8 sum
  alignas(32) int32_t pcmR_[kBlock];
  alignas(32) float mixL_[kBlock];
  alignas(32) float mixR_[kBlock];
  std::vector<float> outL_, outR_;  // resampled frames, one array per channel
  std::vector<float> out_;          // interleaved frames for the sink
};

}  // namespace zovi::sound
