// AVX2 version of the OPM operator loop: the same operations as the portable one, lane c of
// every register being channel c, with EXP computed from its two factors (kOpmExpFactorHigh).

#include <algorithm>

#include "machine/sound/opm_dac_avx2.h"
#include "machine/sound/opm_lanes.h"
#include "machine/sound/opm_tables.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// The target is set per function, so only functions carrying this mark may contain AVX2
// instructions; they must run only after OpmKernelHasAvx2() has returned true.
#define ZOVI_AVX2 __attribute__((target("avx2")))

namespace zovi::sound {
namespace {

ZOVI_AVX2 inline __m256i Load(const int32_t* p) {  // 32-byte aligned
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}
ZOVI_AVX2 inline void Store(int32_t* p, __m256i v) {
  _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
}
// The four operator rows of a [slot][channel] array, and back.
ZOVI_AVX2 inline void LoadRows(const int32_t (&rows)[4][8], __m256i& r0, __m256i& r1, __m256i& r2,
                               __m256i& r3) {
  r0 = Load(rows[0]), r1 = Load(rows[1]), r2 = Load(rows[2]), r3 = Load(rows[3]);
}
ZOVI_AVX2 inline void StoreRows(int32_t (&rows)[4][8], __m256i r0, __m256i r1, __m256i r2,
                                __m256i r3) {
  Store(rows[0], r0), Store(rows[1], r1), Store(rows[2], r2), Store(rows[3], r3);
}

// Eight table reads. The hardware gather is slower than plain loads on processors whose
// microcode guards it, so the lanes are read one by one.
ZOVI_AVX2 inline __m256i Gather(const int32_t* table, __m256i index) {
  alignas(32) int32_t i[8];
  Store(i, index);
  return _mm256_setr_epi32(table[i[0]], table[i[1]], table[i[2]], table[i[3]], table[i[4]],
                           table[i[5]], table[i[6]], table[i[7]]);
}

// One of eight 32-bit lanes of `table` by index bits 2-0 for each lane, as 32-entry tables
// read by bits 4-0: four such permutes, picked by bits 3 and 4.
ZOVI_AVX2 inline __m256i Pick32(const int32_t* table, __m256i index) {
  auto pick = [&](int part) ZOVI_AVX2 {
    return _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(Load(table + 8 * part), index));
  };
  const __m256 bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(index, 28));
  const __m256 bit4 = _mm256_castsi256_ps(_mm256_slli_epi32(index, 27));
  const __m256 low = _mm256_blendv_ps(pick(0), pick(1), bit3);
  const __m256 high = _mm256_blendv_ps(pick(2), pick(3), bit3);
  return _mm256_castps_si256(_mm256_blendv_ps(low, high, bit4));
}

// mag[att] = (EXP[att & 255] << 2) >> (att >> 8), with EXP from its two factors (see
// kOpmExpFactorHigh): a permute and a 32-entry pick instead of eight table reads.
ZOVI_AVX2 inline __m256i Magnitude(__m256i att) {
  alignas(32) static constexpr auto kHigh = OpmExpFactorLanes<int32_t, 8>(kOpmExpFactorHigh);
  alignas(32) static constexpr auto kLow = OpmExpFactorLanes<int32_t, 32>(kOpmExpFactorLow);
  // Both factors below 2^16: the product fits 32 bits unsigned.
  const __m256i high = _mm256_permutevar8x32_epi32(Load(kHigh.data()), _mm256_srli_epi32(att, 5));
  const __m256i exp = _mm256_srli_epi32(_mm256_mullo_epi32(high, Pick32(kLow.data(), att)), 20);
  return _mm256_srlv_epi32(_mm256_slli_epi32(exp, 2), _mm256_srli_epi32(att, 8));
}

// See Operator() in the portable version.
ZOVI_AVX2 inline __m256i Operator(const OpmTables& t, __m256i phase, __m256i mod, __m256i eg) {
  const __m256i index = _mm256_add_epi32(_mm256_srli_epi32(phase, 10), mod);
  const __m256i mirror = _mm256_srai_epi32(_mm256_slli_epi32(index, 23), 31);  // -(bit 8)
  const __m256i q = _mm256_and_si256(_mm256_xor_si256(index, mirror), _mm256_set1_epi32(255));
  const __m256i logsin = Gather(t.logsin.data(), q);
  const __m256i att = _mm256_min_epi32(_mm256_add_epi32(logsin, eg), _mm256_set1_epi32(4095));
  const __m256i mag = Magnitude(att);
  const __m256i sign = _mm256_srai_epi32(_mm256_slli_epi32(index, 22), 31);  // -(bit 9)
  return _mm256_sub_epi32(_mm256_xor_si256(mag, sign), sign);
}

// The sums of `frames` samples through OpmDac8, eight at a time (the last 1 to 7 by masked loads
// and stores, which leave what lies past them alone).
ZOVI_AVX2 inline void DacAll(int32_t* sums, int frames) {
  int i = 0;
  for (; i + 8 <= frames; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(sums + i);
    _mm256_storeu_si256(p, OpmDac8(_mm256_loadu_si256(p)));
  }
  if (i < frames) {
    // With 11 frames, i is 8 here and 3 > 0, 1, 2 selects lanes 0 to 2.
    const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(frames - i),
                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_maskstore_epi32(sums + i, keep, OpmDac8(_mm256_maskload_epi32(sums + i, keep)));
  }
}

}  // namespace

ZOVI_AVX2 void RenderOpmLanesAvx2(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                                  const OpmEgSteps& steps, int32_t* left, int32_t* right,
                                  int frames) {
  h.Edited();
  __m256i phase0, phase1, phase2, phase3, inc0, inc1, inc2, inc3, eg0, eg1, eg2, eg3;
  LoadRows(h.phase, phase0, phase1, phase2, phase3);
  LoadRows(h.inc, inc0, inc1, inc2, inc3);
  LoadRows(h.egAtt, eg0, eg1, eg2, eg3);
  // The next sample with a step, and the steps taken.
  int step = 0, incStep = 0;
  int due = std::min(steps.count ? steps.at[0] : frames, steps.incCount ? steps.incAt[0] : frames);
  __m256i fb1 = Load(h.fb1), fb2 = Load(h.fb2), c1Last = Load(h.c1Last);
  const __m256i fbShift = Load(h.fbShift), fbMask = Load(h.fbMask);
  const __m256i c1m1 = Load(h.c1FromM1), m2m1 = Load(h.m2FromM1), m2c1 = Load(h.m2FromC1);
  const __m256i c2m1 = Load(h.c2FromM1), c2c1 = Load(h.c2FromC1), c2m2 = Load(h.c2FromM2);
  const __m256i out0 = Load(h.outMask[0]), out1 = Load(h.outMask[1]);
  const __m256i out2 = Load(h.outMask[2]), out3 = Load(h.outMask[3]);
  const __m256i panL = Load(h.panL), panR = Load(h.panR), noiseMask = Load(h.noiseMask);
  const __m256i phaseMask = _mm256_set1_epi32(0xFFFFF);
  for (int i = 0; i < frames; ++i) {
    if (i == due) [[unlikely]] {
      if (step < steps.count && steps.at[step] == i)
        LoadRows(steps.egAtt[step++], eg0, eg1, eg2, eg3);
      if (incStep < steps.incCount && steps.incAt[incStep] == i)
        LoadRows(steps.inc[incStep++], inc0, inc1, inc2, inc3);
      due = std::min(step < steps.count ? steps.at[step] : frames,
                     incStep < steps.incCount ? steps.incAt[incStep] : frames);
    }
    const __m256i fbMod =
        _mm256_and_si256(_mm256_srav_epi32(_mm256_add_epi32(fb1, fb2), fbShift), fbMask);
    const __m256i m1 = Operator(t, phase0, fbMod, eg0);
    const __m256i m1Last = fb1;
    fb2 = fb1;
    fb1 = m1;
    const __m256i c1 = Operator(t, phase2, _mm256_srai_epi32(_mm256_and_si256(m1, c1m1), 1), eg2);
    const __m256i m2 = Operator(
        t, phase1,
        _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_and_si256(m1Last, m2m1), _mm256_and_si256(c1Last, m2c1)), 1),
        eg1);
    const __m256i c2in = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_and_si256(m1, c2m1), _mm256_and_si256(c1Last, c2c1)),
        _mm256_and_si256(m2, c2m2));
    c1Last = c1;
    const __m256i c2op = Operator(t, phase3, _mm256_srai_epi32(c2in, 1), eg3);
    const __m256i c2 = _mm256_or_si256(_mm256_andnot_si256(noiseMask, c2op),
                                       _mm256_and_si256(noiseMask, _mm256_set1_epi32(noise[i])));
    const __m256i out =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(m1, out0), _mm256_and_si256(m2, out1)),
                         _mm256_add_epi32(_mm256_and_si256(c1, out2), _mm256_and_si256(c2, out3)));
    // Horizontal sums of both sides at once.
    __m256i lr = _mm256_hadd_epi32(_mm256_and_si256(out, panL), _mm256_and_si256(out, panR));
    lr = _mm256_hadd_epi32(lr, lr);
    const __m128i sums = _mm_add_epi32(_mm256_castsi256_si128(lr), _mm256_extracti128_si256(lr, 1));
    left[i] = _mm_cvtsi128_si32(sums);
    right[i] = _mm_extract_epi32(sums, 1);
    phase0 = _mm256_and_si256(_mm256_add_epi32(phase0, inc0), phaseMask);
    phase1 = _mm256_and_si256(_mm256_add_epi32(phase1, inc1), phaseMask);
    phase2 = _mm256_and_si256(_mm256_add_epi32(phase2, inc2), phaseMask);
    phase3 = _mm256_and_si256(_mm256_add_epi32(phase3, inc3), phaseMask);
  }
  StoreRows(h.phase, phase0, phase1, phase2, phase3);
  Store(h.fb1, fb1);
  Store(h.fb2, fb2);
  Store(h.c1Last, c1Last);
  StoreRows(h.egAtt, eg0, eg1, eg2, eg3);
  StoreRows(h.inc, inc0, inc1, inc2, inc3);
  DacAll(left, frames);
  DacAll(right, frames);
}

bool OpmKernelHasAvx2() {
  return __builtin_cpu_supports("avx2");
}

}  // namespace zovi::sound

#else

namespace zovi::sound {

void RenderOpmLanesAvx2(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                        const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  RenderOpmLanesPortable(h, t, noise, steps, left, right, frames);
}

bool OpmKernelHasAvx2() {
  return false;
}

}  // namespace zovi::sound

#endif
