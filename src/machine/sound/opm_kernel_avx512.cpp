// AVX-512 version of the OPM operator loop. Every value of the loop fits 16 bits, so all 32
// operators sit in one 32-word register, software-pipelined: in step s operator b of the chain
// M1 C1 M2 C2 works on sample s - b, whose inputs the previous steps made. The ROMs live in
// registers, so no look-up touches memory: LOGSIN (256 words) in eight registers read with
// two-table permutes (64 entries each), the two top index bits choosing among the four results;
// EXP as the product of two 32-word factor tables (see OpmTables), one permute each. The same
// integers as the portable version come out.
#include <algorithm>

#include "machine/sound/opm_lanes.h"
#include "machine/sound/opm_tables.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define ZOVI_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))

namespace zovi::sound {
namespace {

// A 256-word ROM in registers.
struct Rom {
  __m512i part[8];
};

ZOVI_AVX512 inline Rom LoadRom(const int16_t* words) {
  Rom r;
  for (int i = 0; i < 8; ++i) r.part[i] = _mm512_load_si512(words + 32 * i);
  return r;
}

// rom[index & 255] for 32 lanes; bits 5-0 pick the word within a pair of registers, bits 7-6
// the pair. Higher index bits are ignored.
ZOVI_AVX512 inline __m512i Lookup(const Rom& r, __m512i i) {
  const __m512i a = _mm512_permutex2var_epi16(r.part[0], i, r.part[1]);
  const __m512i b = _mm512_permutex2var_epi16(r.part[2], i, r.part[3]);
  const __m512i c = _mm512_permutex2var_epi16(r.part[4], i, r.part[5]);
  const __m512i d = _mm512_permutex2var_epi16(r.part[6], i, r.part[7]);
  const __mmask32 bit6 = _mm512_test_epi16_mask(i, _mm512_set1_epi16(64));
  const __mmask32 bit7 = _mm512_test_epi16_mask(i, _mm512_set1_epi16(128));
  return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, a, b),
                                 _mm512_mask_blend_epi16(bit6, c, d));
}

// See Operator() in the portable version. `index` is (phase >> 10) + modulation; only its
// bits 9-0 matter.
ZOVI_AVX512 inline __m512i Operator(const Rom& logsin, __m512i expHigh, __m512i expLow,
                                    __m512i index, __m512i eg) {
  const __m512i mirror = _mm512_srai_epi16(_mm512_slli_epi16(index, 7), 15);  // -(bit 8)
  const __m512i q = _mm512_xor_si512(index, mirror);
  const __m512i att =
      _mm512_min_epi16(_mm512_add_epi16(Lookup(logsin, q), eg), _mm512_set1_epi16(4095));
  // (EXP[att & 255] << 2) >> (att >> 8), with EXP from its two factors.
  const __m512i product =
      _mm512_mulhi_epu16(_mm512_permutexvar_epi16(_mm512_srli_epi16(att, 5), expHigh),
                         _mm512_permutexvar_epi16(att, expLow));
  const __m512i exp16 =  // EXP << 4
      _mm512_and_si512(_mm512_add_epi16(product, _mm512_set1_epi16(8)), _mm512_set1_epi16(~15));
  const __m512i mag =
      _mm512_srlv_epi16(exp16, _mm512_add_epi16(_mm512_srli_epi16(att, 8), _mm512_set1_epi16(2)));
  const __m512i sign = _mm512_srai_epi16(_mm512_slli_epi16(index, 6), 15);  // -(bit 9)
  return _mm512_sub_epi16(_mm512_xor_si512(mag, sign), sign);
}

// The four operators in computing order (M1, C1, M2, C2) as the four 8-word blocks of a
// register: block b is operator kOrder[b] of the eight channels.
constexpr int kOrder[4] = {0, 2, 1, 3};

ZOVI_AVX512 inline __m128i Narrow(const int32_t* p) {
  return _mm256_cvtepi32_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(p)));
}

ZOVI_AVX512 inline __m512i Blocks(__m128i b0, __m128i b1, __m128i b2, __m128i b3) {
  const __m512i lo = _mm512_inserti32x4(_mm512_zextsi128_si512(b0), b1, 1);
  return _mm512_inserti32x4(_mm512_inserti32x4(lo, b2, 2), b3, 3);
}

// Per-operator arrays [k][channel] gathered into computing order.
ZOVI_AVX512 inline __m512i ByOperator(const int32_t (*a)[8]) {
  return Blocks(Narrow(a[kOrder[0]]), Narrow(a[kOrder[1]]), Narrow(a[kOrder[2]]),
                Narrow(a[kOrder[3]]));
}

// Bits 19-10 of per-operator 20-bit arrays, in computing order.
ZOVI_AVX512 inline __m128i High10(const int32_t* p) {
  return _mm256_cvtepi32_epi16(
      _mm256_srli_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(p)), 10));
}

ZOVI_AVX512 inline __m512i HighWords(const int32_t (*a)[8]) {
  return Blocks(High10(a[kOrder[0]]), High10(a[kOrder[1]]), High10(a[kOrder[2]]),
                High10(a[kOrder[3]]));
}

ZOVI_AVX512 inline __m128i Low128(__m512i v) {
  // (GCC 12's cast intrinsic reads an undefined register; the shuffle says the same.)
  return __builtin_shufflevector(v, v, 0, 1);
}

// Block b moves to block b + 1; block 0 becomes zero.
ZOVI_AVX512 inline __m512i ShiftBlocks(__m512i v) {
  // (GCC 12's alignr intrinsic reads an undefined register; the shuffle is the same vpermt2q.)
  return __builtin_shufflevector(_mm512_setzero_si512(), v, 0, 1, 8, 9, 10, 11, 12, 13);
}

// Operator b works on sample s - b in step s, so one step computes 32 operators whose inputs
// are all ready: those of the operators before it in the chain were made one, two or three
// steps earlier. `steps` receives each step's carrier outputs (n + 3 steps for n samples).
ZOVI_AVX512 void Run(OpmLanes& h, const OpmTables& t, int16_t (*steps)[32], int frames) {
  const Rom logsin = LoadRom(t.logsinWord.data());
  const __m512i expHigh = _mm512_load_si512(t.expHigh.data());
  const __m512i expLow = _mm512_load_si512(t.expLow.data());
  const __m512i low10 = _mm512_set1_epi16(1023);
  const __m512i phase = ByOperator(h.phase);  // low 16 bits of the 20-bit phases
  const __m512i inc = ByOperator(h.inc);
  // 20-bit phases and increments as bits 9-0 and bits 19-10 (left to wrap at 16 bits).
  __m512i low = _mm512_and_si512(phase, low10);
  __m512i high = HighWords(h.phase);
  const __m512i incLow = _mm512_and_si512(inc, low10);
  const __m512i incHigh = HighWords(h.inc);
  const __m512i eg = ByOperator(h.egAtt);
  const __m128i zero = _mm_setzero_si128();
  // Modulation sources one, two and three steps back, per receiving block.
  const __m512i from1 = Blocks(zero, Narrow(h.c1FromM1), Narrow(h.m2FromC1), Narrow(h.c2FromM2));
  const __m512i from2 = Blocks(zero, zero, Narrow(h.m2FromM1), Narrow(h.c2FromC1));
  const __m512i from3 = Blocks(zero, zero, zero, Narrow(h.c2FromM1));
  const __m512i fbShift = _mm512_zextsi128_si512(Narrow(h.fbShift));
  const __m512i fbMask = _mm512_zextsi128_si512(Narrow(h.fbMask));
  const __m512i carrier = ByOperator(h.outMask);
  __m512i fb1 = _mm512_zextsi128_si512(Narrow(h.fb1));
  __m512i fb2 = _mm512_zextsi128_si512(Narrow(h.fb2));
  __m512i back1 = _mm512_setzero_si512(), back2 = back1, back3 = back1;
  const int total = frames + 3;
  for (int s = 0; s < total; ++s) {
    // Blocks b with 0 <= s - b < frames take part.
    const uint64_t started = s >= 3 ? 0xFFFFFFFFu : (uint64_t{1} << (8 * (s + 1))) - 1;
    const uint64_t ended = s < frames ? 0 : (uint64_t{1} << (8 * (s - frames + 1))) - 1;
    const __mmask32 live = static_cast<__mmask32>(started & ~ended);
    const __m512i routed = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_and_si512(back1, from1), _mm512_and_si512(back2, from2)),
        _mm512_and_si512(back3, from3));
    const __m512i feedback =
        _mm512_and_si512(_mm512_srav_epi16(_mm512_add_epi16(fb1, fb2), fbShift), fbMask);
    const __m512i mod = _mm512_add_epi16(_mm512_srai_epi16(routed, 1), feedback);
    const __m512i out = Operator(logsin, expHigh, expLow, _mm512_add_epi16(high, mod), eg);
    _mm512_store_si512(steps[s], _mm512_and_si512(out, carrier));
    if (s < frames) {
      fb2 = fb1;
      fb1 = out;
    }
    back3 = ShiftBlocks(back2);
    back2 = ShiftBlocks(back1);
    back1 = ShiftBlocks(out);
    const __m512i sum = _mm512_add_epi16(low, incLow);
    high = _mm512_mask_add_epi16(high, live, _mm512_add_epi16(high, incHigh),
                                 _mm512_srli_epi16(sum, 10));
    low = _mm512_mask_mov_epi16(low, live, _mm512_and_si512(sum, low10));
  }
  // Back to 20-bit phases in register order.
  const __m512i phase20 = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(high, low10), 10),
                                          low);  // bits 15-0 of each phase
  const __m512i top4 = _mm512_srli_epi16(_mm512_and_si512(high, low10), 6);  // bits 19-16
  const __m512i lo16 = _mm512_unpacklo_epi16(phase20, top4);
  const __m512i hi16 = _mm512_unpackhi_epi16(phase20, top4);
  // unpack works within 128-bit blocks: block b's channels 0-3 in lo16, 4-7 in hi16.
  alignas(64) int32_t lo[16], hi[16];
  _mm512_store_si512(lo, lo16);
  _mm512_store_si512(hi, hi16);
  for (int b = 0; b < 4; ++b) {
    _mm_store_si128(reinterpret_cast<__m128i*>(h.phase[kOrder[b]]),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(lo + 4 * b)));
    _mm_store_si128(reinterpret_cast<__m128i*>(h.phase[kOrder[b]] + 4),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(hi + 4 * b)));
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(h.fb1), _mm256_cvtepi16_epi32(Low128(fb1)));
  _mm256_store_si256(reinterpret_cast<__m256i*>(h.fb2), _mm256_cvtepi16_epi32(Low128(fb2)));
}

// The eight channel outputs of a sample times the pan, added in pairs: left in the low half,
// right in the high half.
ZOVI_AVX512 inline __m256i PanPairs(__m128i out, __m256i pan) {
  return _mm256_madd_epi16(_mm256_broadcastsi128_si256(out), pan);
}

// Sample i's channel outputs: each carrier's block from the step that computed sample i.
ZOVI_AVX512 inline __m128i ChannelSum(const int16_t (*steps)[32], int i) {
  const __m128i* b0 = reinterpret_cast<const __m128i*>(steps[i]);
  const __m128i* b1 = reinterpret_cast<const __m128i*>(steps[i + 1] + 8);
  const __m128i* b2 = reinterpret_cast<const __m128i*>(steps[i + 2] + 16);
  const __m128i* b3 = reinterpret_cast<const __m128i*>(steps[i + 3] + 24);
  return _mm_add_epi16(_mm_add_epi16(_mm_load_si128(b0), _mm_load_si128(b1)),
                       _mm_add_epi16(_mm_load_si128(b2), _mm_load_si128(b3)));
}

// Side sums of the channel outputs, saturated to 16 bits; four samples are reduced together.
ZOVI_AVX512 void SumSides(const OpmLanes& h, const int16_t (*steps)[32], int32_t* left,
                          int32_t* right, int frames) {
  const __m128i panL = _mm_and_si128(Narrow(h.panL), _mm_set1_epi16(1));
  const __m128i panR = _mm_and_si128(Narrow(h.panR), _mm_set1_epi16(1));
  const __m256i pan = _mm256_inserti128_si256(_mm256_castsi128_si256(panL), panR, 1);
  const __m256i lo = _mm256_set1_epi32(-32768), hi = _mm256_set1_epi32(32767);
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m256i s01 = _mm256_hadd_epi32(PanPairs(ChannelSum(steps, i), pan),
                                          PanPairs(ChannelSum(steps, i + 1), pan));
    const __m256i s23 = _mm256_hadd_epi32(PanPairs(ChannelSum(steps, i + 2), pan),
                                          PanPairs(ChannelSum(steps, i + 3), pan));
    const __m256i s = _mm256_min_epi32(_mm256_max_epi32(_mm256_hadd_epi32(s01, s23), lo), hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(left + i), _mm256_castsi256_si128(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(right + i), _mm256_extracti128_si256(s, 1));
  }
  for (; i < frames; ++i) {
    alignas(16) int16_t out[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), ChannelSum(steps, i));
    int32_t l = 0, r = 0;
    for (int c = 0; c < 8; ++c) {
      l += out[c] & h.panL[c];
      r += out[c] & h.panR[c];
    }
    left[i] = std::clamp(l, -32768, 32767);
    right[i] = std::clamp(r, -32768, 32767);
  }
}

}  // namespace

ZOVI_AVX512 void RenderOpmLanesAvx512(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                                      int32_t* left, int32_t* right, int frames) {
  if (frames <= 0) return;
  alignas(64) int16_t steps[kOpmKernelMaxFrames + 3][32];
  Run(h, t, steps, frames);
  // Noise stands in for C2 (channel 7's), which modulates nothing: patch its outputs.
  for (int c = 0; c < 8; ++c) {
    if (!h.noiseMask[c]) continue;
    for (int i = 0; i < frames; ++i)
      steps[i + 3][24 + c] = static_cast<int16_t>(noise[i] & h.outMask[3][c]);
  }
  SumSides(h, steps, left, right, frames);
}

bool OpmKernelHasAvx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
}

}  // namespace zovi::sound

#else

namespace zovi::sound {

void RenderOpmLanesAvx512(OpmLanes& h, const OpmTables& t, const int32_t* noise, int32_t* left,
                          int32_t* right, int frames) {
  RenderOpmLanesPortable(h, t, noise, left, right, frames);
}

bool OpmKernelHasAvx512() {
  return false;
}

}  // namespace zovi::sound

#endif
