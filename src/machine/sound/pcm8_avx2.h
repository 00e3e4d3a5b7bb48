#pragma once
// PCM8 period expansion on eight AVX2 lanes, one lane per frame: a group of 8 frames starting at
// position r of a period reads its values with one permute of the decoded run, whatever the
// divider. Only for functions built with __attribute__((target("avx2"))), chosen at run time.
#include <immintrin.h>

#include <cstdint>
#include <numeric>

namespace zovi::sound::avx2 {

// For a group of 8 frames starting at position r of a period: the period each lane falls in
// (counted from the group's first) and the weights (D - j, j) of its two values as a 16-bit pair,
// j being the lane's position in its period.
template <int kDivider>
struct LaneSteps {
  alignas(32) int32_t period[kDivider][8];
  alignas(32) int32_t weight[kDivider][8];
};

template <int kDivider>
constexpr LaneSteps<kDivider> MakeLaneSteps() {
  LaneSteps<kDivider> s{};
  for (int r = 0; r < kDivider; ++r)
    for (int l = 0; l < 8; ++l) {
      const int j = (r + l) % kDivider;
      s.period[r][l] = (r + l) / kDivider;
      s.weight[r][l] = (kDivider - j) | (j << 16);
    }
  return s;
}

template <int kDivider>
inline constexpr LaneSteps<kDivider> kLaneSteps = MakeLaneSteps<kDivider>();

// x / kDivider rounded toward zero, for |x| <= 2048 * 16 * 80. Powers of two shift (with the
// bias that rounds negatives up). 6 and 12 multiply in float by the float nearest 1 / kDivider,
// which lies above it: x converts exactly, a quotient that is a whole number n comes out at n or
// just above (n itself is a float), and any other lies at least 1 / 12 from a whole number while
// the product's error (two roundings of 2^-24 at most, on a quotient below 2^18.8) stays below
// 0.06, so the truncation is that of the integer division.
template <int kDivider>
__attribute__((target("avx2"))) inline __m256i Quotient(__m256i x) {
  if constexpr ((kDivider & (kDivider - 1)) == 0) {
    constexpr int kShift = __builtin_ctz(kDivider);
    const __m256i bias = _mm256_srli_epi32(_mm256_srai_epi32(x, 31), 32 - kShift);
    return _mm256_srai_epi32(_mm256_add_epi32(x, bias), kShift);
  } else {
    constexpr float kReciprocal = 1.0f / kDivider;
    static_assert(static_cast<double>(kReciprocal) * kDivider >= 1.0);
    const __m256 q = _mm256_mul_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(kReciprocal));
    return _mm256_cvttps_epi32(q);
  }
}

// The lanes' pattern repeats after kCycle groups of 8 frames, which move kCycleValues values on.
template <int kDivider>
inline constexpr int kCycle = kDivider / std::gcd(kDivider, 8);
template <int kDivider>
inline constexpr int kCycleValues = 8 * kCycle<kDivider> / kDivider;

// Groups of 8 frames from w, whole cycles of them: held values (w = x[k] * gain) or
// interpolated ones (w = the pair x[k], x[k+1] as 16-bit halves), stored into acc if `first`,
// else added.
template <int kDivider, bool kCorrection>
__attribute__((target("avx2"))) inline void ExpandGroups(const int32_t* w, int phase, int groups,
                                                         int32_t gain, int32_t* __restrict acc,
                                                         bool first) {
  constexpr int kN = kCycle<kDivider>;
  const __m256i gain16 = _mm256_set1_epi16(static_cast<int16_t>(gain));
  __m256i lanes[kN], weights[kN];
  int offset[kN];
  for (int i = 0; i < kN; ++i) {
    const int pos = phase + 8 * i, r = pos % kDivider;
    offset[i] = pos / kDivider;
    lanes[i] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLaneSteps<kDivider>.period[r]));
    // (x[k] (D - j) + x[k+1] j) * gain = (x[k] D + (x[k+1] - x[k]) j) * gain, below 2^22.
    weights[i] = _mm256_mullo_epi16(
        _mm256_load_si256(reinterpret_cast<const __m256i*>(kLaneSteps<kDivider>.weight[r])),
        gain16);
  }
  for (int g = 0; g < groups; g += kN, w += kCycleValues<kDivider>, acc += 8 * kN) {
#pragma GCC unroll 4
    for (int i = 0; i < kN; ++i) {
      __m256i y = _mm256_permutevar8x32_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + offset[i])), lanes[i]);
      if constexpr (kCorrection) y = Quotient<kDivider>(_mm256_madd_epi16(y, weights[i]));
      __m256i* out = reinterpret_cast<__m256i*>(acc + 8 * i);
      if (!first) y = _mm256_add_epi32(y, _mm256_load_si256(out));
      _mm256_store_si256(out, y);
    }
  }
}

// Expands one channel's chunk of `frames` frames from v[0..crossed+1] (v[0] = x[k] at `phase`)
// into acc (32-byte aligned, room for whole cycles of groups: up to 23 values past `frames`).
// v needs room for kRunValues values: it is padded with 0 for the whole-register reads.
template <int kDivider, int kRunValues>
__attribute__((target("avx2"))) inline void Expand(int32_t* v, int crossed, int phase, int frames,
                                                   bool correction, int32_t gain,
                                                   int32_t* __restrict acc, bool first) {
  constexpr int kN = kCycle<kDivider>;
  const int groups = ((frames + 7) / 8 + kN - 1) / kN * kN;
  // The last group starts in period `top` and reads w[top..top+7]; w is built in whole registers.
  const int top = (phase + 8 * (groups - 1)) / kDivider;
  const int words = (top + 8 + 7) / 8 * 8;
  for (int k = crossed + 2; k <= words; ++k) v[k] = 0;
  alignas(32) int32_t w[kRunValues];
  if (correction) {
    for (int k = 0; k < words; k += 8) {
      const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k));
      const __m256i ahead = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k + 1));
      _mm256_store_si256(reinterpret_cast<__m256i*>(w + k),
                         _mm256_blend_epi16(cur, _mm256_slli_epi32(ahead, 16), 0xAA));
    }
    ExpandGroups<kDivider, true>(w, phase, groups, gain, acc, first);
  } else {
    const __m256i g = _mm256_set1_epi32(gain);
    for (int k = 0; k < words; k += 8) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k));
      _mm256_store_si256(reinterpret_cast<__m256i*>(w + k), _mm256_mullo_epi32(x, g));
    }
    ExpandGroups<kDivider, false>(w, phase, groups, gain, acc, first);
  }
}

// dst[i] += a[i] + b[i] for i < n; a or b may be null (nothing to add). a and b are 32-byte
// aligned.
__attribute__((target("avx2"))) inline void AddRuns(int32_t* dst, const int32_t* a,
                                                    const int32_t* b, int n) {
  if (a == nullptr) {
    a = b;
    b = nullptr;
  }
  if (a == nullptr) return;
  int i = 0;
  if (b != nullptr) {
    for (; i + 8 <= n; i += 8) {
      const __m256i s =
          _mm256_add_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(a + i)),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(b + i)));
      __m256i* d = reinterpret_cast<__m256i*>(dst + i);
      _mm256_storeu_si256(d, _mm256_add_epi32(_mm256_loadu_si256(d), s));
    }
    for (; i < n; ++i) dst[i] += a[i] + b[i];
  } else {
    for (; i + 8 <= n; i += 8) {
      __m256i* d = reinterpret_cast<__m256i*>(dst + i);
      _mm256_storeu_si256(
          d, _mm256_add_epi32(_mm256_loadu_si256(d),
                              _mm256_load_si256(reinterpret_cast<const __m256i*>(a + i))));
    }
    for (; i < n; ++i) dst[i] += a[i];
  }
}

// dst[i] = a[i] + b[i] for i < n; a or b may be null (nothing to add), both: dst is cleared. a
// and b are 32-byte aligned.
__attribute__((target("avx2"))) inline void StoreRuns(int32_t* dst, const int32_t* a,
                                                      const int32_t* b, int n) {
  if (a == nullptr) {
    a = b;
    b = nullptr;
  }
  int i = 0;
  if (a == nullptr) {
    for (; i + 8 <= n; i += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_setzero_si256());
    for (; i < n; ++i) dst[i] = 0;
  } else if (b != nullptr) {
    for (; i + 8 <= n; i += 8)
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(dst + i),
          _mm256_add_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(a + i)),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(b + i))));
    for (; i < n; ++i) dst[i] = a[i] + b[i];
  } else {
    for (; i + 8 <= n; i += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                          _mm256_load_si256(reinterpret_cast<const __m256i*>(a + i)));
    for (; i < n; ++i) dst[i] = a[i];
  }
}

}  // namespace zovi::sound::avx2
