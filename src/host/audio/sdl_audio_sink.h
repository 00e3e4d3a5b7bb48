// Sound card output through SDL2's queued audio: float32 stereo at the sound system's rate.
// The machine thread paces itself with QueuedFrames() against TargetFrames() (40 ms): it
// renders ahead while less than the target is queued, so the card never runs dry while the
// machine keeps up. No callback runs on SDL's thread, so nothing here needs a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/sound/audio_sink.h"

namespace zovi::host {

class SdlAudioSink : public sound::AudioSink {
 public:
  static constexpr int kLatencyMs = 40;

  // Opens the default output device; on failure returns null and says why in `error`.
  static std::unique_ptr<SdlAudioSink> Open(int rate, std::string* error);
  ~SdlAudioSink() override;

  void Write(const float* interleavedStereo, size_t frames) override;
  // Frames queued and not yet played.
  size_t QueuedFrames() const;
  // The queue depth to keep: kLatencyMs at the device's rate.
  size_t TargetFrames() const { return static_cast<size_t>(rate_) * kLatencyMs / 1000; }
  int Rate() const { return rate_; }
  // Starts or stops the device (for pause); queued frames stay queued.
  void SetPaused(bool paused);

 private:
  SdlAudioSink(uint32_t device, int rate) : device_(device), rate_(rate) {}
  uint32_t device_;
  int rate_;
};

}  // namespace zovi::host
