// The envelope generator's step rule, written out with its two step tables: which step m an
// operator at effective rate `rate` takes on the EG tick with global counter T.
#pragma once

#include <cstdint>

namespace zovi::sound::testing {

// Rates 2..47, by rate mod 4; used on every 2^(11 - rate / 4)-th tick.
inline constexpr int kEnvelopeStepLo[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};

// Rates 48..63, on every tick.
inline constexpr int kEnvelopeStepHi[16][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},  // 48
    {1, 1, 1, 2, 1, 1, 1, 2},  // 49
    {1, 2, 1, 2, 1, 2, 1, 2},  // 50
    {1, 2, 2, 2, 1, 2, 2, 2},  // 51
    {2, 2, 2, 2, 2, 2, 2, 2},  // 52
    {2, 2, 2, 4, 2, 2, 2, 4},  // 53
    {2, 4, 2, 4, 2, 4, 2, 4},  // 54
    {2, 4, 4, 4, 2, 4, 4, 4},  // 55
    {4, 4, 4, 4, 4, 4, 4, 4},  // 56
    {4, 4, 4, 8, 4, 4, 4, 8},  // 57
    {4, 8, 4, 8, 4, 8, 4, 8},  // 58
    {4, 8, 8, 8, 4, 8, 8, 8},  // 59
    {8, 8, 8, 8, 8, 8, 8, 8},  // 60
    {8, 8, 8, 8, 8, 8, 8, 8},  // 61
    {8, 8, 8, 8, 8, 8, 8, 8},  // 62
    {8, 8, 8, 8, 8, 8, 8, 8},  // 63
};

inline int EnvelopeStep(int rate, uint32_t t) {
  if (rate < 2) return 0;
  if (rate >= 48) return kEnvelopeStepHi[rate - 48][t % 8];
  const uint32_t every = 1u << (11 - rate / 4);
  if (t % every != 0) return 0;
  return kEnvelopeStepLo[rate % 4][(t / every) % 8];
}

}  // namespace zovi::sound::testing
