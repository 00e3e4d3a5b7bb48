#pragma once
// The loudness of a song's sound by EBU R128 (libebur128), passed on to another sink, and the
// ReplayGain it gives: the gain that brings the sound to -18 LUFS, ReplayGain 2.0's reference.
#include <ebur128.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "machine/sound/audio_sink.h"

namespace zovi::tools {

class Loudness : public sound::AudioSink {
 public:
  Loudness(int rate, sound::AudioSink* next);
  ~Loudness() override;
  Loudness(const Loudness&) = delete;
  Loudness& operator=(const Loudness&) = delete;

  void Write(const float* interleavedStereo, size_t frames) override;
  // The gain in dB; none for a sound with no block above the absolute gate (silence).
  std::optional<double> GainDb() const;
  // The gain of the songs measured together, as one album.
  static std::optional<double> AlbumGainDb(const std::vector<const Loudness*>& songs);

 private:
  ebur128_state* state_;
  sound::AudioSink* next_;
};

}  // namespace zovi::tools
