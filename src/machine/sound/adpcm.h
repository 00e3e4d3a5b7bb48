// MSM6258 4-bit ADPCM decoder.
//
// State: signal x (12-bit signed) and step index j (0..48). For each code c (bit 3 = sign):
//   s = STEP[j]
//   d = (s >> 3) + (c & 1 ? s >> 2 : 0) + (c & 2 ? s >> 1 : 0) + (c & 4 ? s : 0)
//   x = clamp(x + (c & 8 ? -d : d), -2048, 2047)
//   j = clamp(j + ADJUST[c & 7], 0, 48)
// STEP[j] = floor(16 * 1.1^j); ADJUST = -1, -1, -1, -1, +2, +4, +6, +8.
// Each byte holds two codes, the low nibble first.
//
// The chip's DAC has 10 bits: it plays x without its two lowest bits, (x >> 2) << 2 (the decoder
// itself goes on from the full x). Dac(x) * 16 is the 16-bit-scale sample.
#pragma once

#include <array>
#include <cstdint>

namespace zovi::sound {

inline constexpr std::array<int16_t, 49> kAdpcmStep = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
inline constexpr std::array<int8_t, 8> kAdpcmAdjust = {-1, -1, -1, -1, 2, 4, 6, 8};

// The value the 10-bit DAC plays for a decoded 12-bit x.
constexpr int32_t AdpcmDac(int32_t x) {
  return x & ~3;  // (x >> 2) << 2 in two's complement, without shifting a negative value
}

class AdpcmDecoder {
 public:
  // Every sample starts from x = 0, j = 0.
  void Reset() {
    signal_ = 0;
    index_ = 0;
  }
  // Decodes one 4-bit code and returns the new 12-bit signal (before the DAC).
  int Decode(uint8_t nibble) {
    const int c = nibble & 15;
    const int s = kAdpcmStep[index_];
    int d = s >> 3;
    if (c & 1) d += s >> 2;
    if (c & 2) d += s >> 1;
    if (c & 4) d += s;
    signal_ += (c & 8) ? -d : d;
    signal_ = signal_ < -2048 ? -2048 : (signal_ > 2047 ? 2047 : signal_);
    index_ += kAdpcmAdjust[c & 7];
    index_ = index_ < 0 ? 0 : (index_ > 48 ? 48 : index_);
    return signal_;
  }
  int Signal() const { return signal_; }
  int StepIndex() const { return index_; }

 private:
  int signal_ = 0;
  int index_ = 0;
};

}  // namespace zovi::sound
