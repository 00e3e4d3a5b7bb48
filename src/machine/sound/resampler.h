// Stereo float resampler (libsoxr, high quality, single-threaded) from the native rate. The
// channels go in and come out as separate arrays (soxr then skips its own (de)interleaving).
#pragma once

#include <cstddef>

namespace zovi::sound {

class Resampler {
 public:
  Resampler(double inRate, double outRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  bool Ok() const { return soxr_ != nullptr; }
  // Converts up to `frames` input frames of `inL`/`inR` into `outL`/`outR` (room for
  // `outCapacity` frames each). Returns the frames written and sets `consumed` to the input
  // frames taken.
  size_t Process(const float* inL, const float* inR, size_t frames, size_t& consumed, float* outL,
                 float* outR, size_t outCapacity);
  // Drains the filter's tail after the last input; then the resampler starts afresh.
  size_t Drain(float* outL, float* outR, size_t outCapacity);

 private:
  void* soxr_ = nullptr;
  double in_, out_;
};

}  // namespace zovi::sound
