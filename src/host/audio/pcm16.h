#pragma once
// A float sample (full scale at +-1) as a 16-bit one, by libsndfile's rule for its 16-bit
// files with clipping on, so that a FLAC file of ours holds the samples of a WAV file that
// libsndfile writes of the same sound: the sample scaled to 32 bits and rounded to the
// nearest, then its upper half taken (so a fraction of a step rounds down); +1 and above give
// 32767, -1 and below -32768, and so does a NaN (as libsndfile's conversion gives it).
#include <cmath>
#include <cstdint>

namespace zovi::host {

inline int16_t Pcm16(float sample) {
  if (sample >= 1.0f) return 32767;
  if (!(sample > -1.0f)) return -32768;
  return static_cast<int16_t>(std::lrintf(sample * 2147483648.0f) >> 16);
}

}  // namespace zovi::host
