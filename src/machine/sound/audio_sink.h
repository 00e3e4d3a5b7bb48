// Where rendered sound goes: interleaved stereo float frames at the sound system's output rate.
#pragma once

#include <cstddef>

namespace zovi::sound {

class AudioSink {
 public:
  virtual ~AudioSink();
  virtual void Write(const float* interleavedStereo, size_t frames) = 0;
};

// Discards the sound, counting the frames it was given.
class NullSink : public AudioSink {
 public:
  void Write(const float*, size_t frames) override { frames_ += frames; }
  size_t Frames() const { return frames_; }

 private:
  size_t frames_ = 0;
};

}  // namespace zovi::sound
