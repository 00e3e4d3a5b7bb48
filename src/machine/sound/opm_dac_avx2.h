#pragma once
// The DAC's truncation (OpmDac) on eight side sums at once, for the vector kernels: each sum
// saturated to 16 bits, then its bits below the mantissa's ten cleared. With m = |v| >> 9
// smeared right (every bit below m's top set), those are exactly the bits m covers.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace zovi::sound {

__attribute__((target("avx2"))) inline __m256i OpmDac8(__m256i v) {
  v = _mm256_min_epi32(_mm256_max_epi32(v, _mm256_set1_epi32(-32768)), _mm256_set1_epi32(32767));
  __m256i t = _mm256_srli_epi32(_mm256_xor_si256(v, _mm256_srai_epi32(v, 31)), 9);
  t = _mm256_or_si256(t, _mm256_srli_epi32(t, 1));
  t = _mm256_or_si256(t, _mm256_srli_epi32(t, 2));
  t = _mm256_or_si256(t, _mm256_srli_epi32(t, 4));
  return _mm256_andnot_si256(t, v);
}

}  // namespace zovi::sound
#endif
