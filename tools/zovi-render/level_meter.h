/*
 * Scans every interleaved stereo sample as it comes, keeping running totals from which the levels
 * are worked out on request, and hands the buffer on unchanged.
 */
#pragma once
// Passes the sound on to another sink (or nowhere) and measures it: peak, RMS, clipped samples.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "machine/sound/audio_sink.h"

namespace zovi::tools {

class LevelMeter : public sound::AudioSink {
 public:
  explicit LevelMeter(sound::AudioSink* next) : next_(next) {}
  void Write(const float* s, size_t frames) override {
    for (size_t i = 0; i < 2 * frames; ++i) {
      const double v = std::fabs(s[i]);
      if (v > peak_) peak_ = v;
      sumSquares_ += v * v;
      // Full scale itself counts, and each channel counts separately.
      if (v >= 1.0) ++clipped_;
    }
    samples_ += 2 * frames;
    if (next_) next_->Write(s, frames);
  }
  // An amplitude takes 20 log10: a peak of 0.5 gives -6.0 dB. Silence has no logarithm, so it
  // reads as -200.
  double PeakDb() const { return peak_ > 0 ? 20 * std::log10(peak_) : -200.0; }
  double RmsDb() const {
    // The mean of squares is a power, hence 10 and not 20.
    return sumSquares_ > 0 ? 10 * std::log10(sumSquares_ / double(samples_)) : -200.0;
  }
  uint64_t Clipped() const { return clipped_; }
  uint64_t Frames() const { return samples_ / 2; }
  bool Silent() const { return peak_ == 0; }

 private:
  sound::AudioSink* next_;
  double peak_ = 0, sumSquares_ = 0;
  uint64_t samples_ = 0, clipped_ = 0;
};

}  // namespace zovi::tools
