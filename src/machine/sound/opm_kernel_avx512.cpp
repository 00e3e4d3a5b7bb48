// AVX-512 version of the OPM operator loop. Every value of the loop fits 16 bits, so all 32
// operators sit in one 32-word register, software-pipelined: in step s operator p of the chain
// M1 C1 M2 C2 works on sample s - p, whose inputs the previous steps made. Word 4 c + p holds
// channel c's operator p, so a channel is one 64-bit element and handing an output on to the
// next operators of its chain is a byte shuffle within the element. The ROMs are read
// with permutes: LOGSIN as its 64-word segments, forwards and backwards, or with VBMI as byte
// tables (see LogsinSegments), EXP as the product of two factor tables (see kOpmExpFactorHigh). The
// same integers as the portable version come out.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "machine/sound/opm_dac_avx2.h"
#include "machine/sound/opm_lanes.h"
#include "machine/sound/opm_tables.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define ZOVI_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))

// (Several GCC 12 intrinsics read an undefined register and warn; the code uses their
// zero-masked forms with every mask bit set, vector-extension shifts or shuffles instead, which
// compile to the same instructions.)

namespace zovi::sound {
namespace {

// LOGSIN as its four 64-entry segments (index bits 7-6), each also read backwards for the
// mirrored half-wave, so that every look-up reads the index's bits 5-0 as they are and the
// segment and mirror are picked after, from bits 8-6. For byte permutes (VBMI), an entry is
// split into its low byte and its bits 15-8 (at most 8, and 0 from index 128 on): EXP reads
// bits 7-0 of LOGSIN + egK and the final shift bits 15-8, so only the low bytes are on the way
// to EXP, and the entries' bits 15-8 go straight to the shift.
struct LogsinSegments {
  alignas(64) uint16_t entry[2][4][64];  // [mirrored][segment][position]
  // Low bytes by index bits 6-0: [mirrored][bit 7][bits 6-0]. A mirrored index q reads
  // 255 - q.
  alignas(64) uint8_t lowByte[2][2][128];
  // Bits 15-8 by bits 6-0 of the index read (q, or 255 - q mirrored), whose bit 7 is clear
  // wherever they can be other than 0.
  alignas(64) uint8_t highByte[128];
};

LogsinSegments BuildLogsinSegments(const OpmTables& t) {
  LogsinSegments p{};
  for (int s = 0; s < 4; ++s) {
    for (int j = 0; j < 64; ++j) {
      p.entry[0][s][j] = t.logsin[64 * s + j];
      p.entry[1][s][j] = t.logsin[64 * s + 63 - j];
    }
  }
  for (int j = 0; j < 128; ++j) {
    for (int b = 0; b < 2; ++b) {
      p.lowByte[0][b][j] = static_cast<uint8_t>(t.logsin[128 * b + j]);
      p.lowByte[1][b][j] = static_cast<uint8_t>(t.logsin[255 - 128 * b - j]);
    }
    p.highByte[j] = static_cast<uint8_t>(t.logsin[j] >> 8);
  }
  return p;
}

// kOpmExpFactorHigh repeated, so that index bits above the factor's three need no masking.
alignas(64) constexpr auto kExpHigh = OpmExpFactorLanes<uint16_t, 32>(kOpmExpFactorHigh);

// The ROMs the operators read, in memory: the LOGSIN segments (a kernel reads the ones its
// look-ups need; the compiler keeps in registers what fits) and the two EXP factor tables.
struct Roms {
  const LogsinSegments& segments;

  ZOVI_AVX512 __m512i Logsin(int m, int s, int half) const {
    return _mm512_load_si512(segments.entry[m][s] + 32 * half);
  }
  ZOVI_AVX512 __m512i LowByte(int m, int b, int half) const {
    return _mm512_load_si512(segments.lowByte[m][b] + 64 * half);
  }
  ZOVI_AVX512 __m512i HighByte(int half) const {
    return _mm512_load_si512(segments.highByte + 64 * half);
  }
  ZOVI_AVX512 __m512i ExpHigh() const { return _mm512_load_si512(kExpHigh.data()); }
  ZOVI_AVX512 __m512i ExpLow() const { return _mm512_loadu_si512(kOpmExpFactorLow); }
};

ZOVI_AVX512 inline Roms LoadRoms(const OpmTables& t) {
  static const LogsinSegments segments = BuildLogsinSegments(t);  // (t is always OpmTables::Get())
  return {segments};
}

// mask ? a : b, bit by bit. (b first: the instruction overwrites its first operand, and the
// callers' b is the one value that is not needed again.)
ZOVI_AVX512 inline __m512i Select(__m512i mask, __m512i a, __m512i b) {
  return _mm512_ternarylogic_epi32(b, a, mask, 0xD8);
}

// See Operator() in the portable version. `index` is (phase >> 10) + modulation, of which only
// bits 9-0 matter, and `fast` a value whose bits 6-0 equal index's, ready a step earlier (see
// Step), `bit6` -(its bit 6); `egK` is the attenuation plus 512. The attenuation is not limited to
// 4095: from 13 << 8 on the shift below is 15 or more and the result 0 either way. Returns the
// output one short where negative (the ones' complement of the magnitude) and `sign` (-1 there), so
// that the caller's next step need not wait for the + 1.
template <bool kVbmi>
ZOVI_AVX512 inline __m512i Operator(const Roms& r, __m512i fast, __m512i bit6, __m512i index,
                                    __m512i egK, __m512i& sign) {
  const __m512i mirror = _mm512_srai_epi16(_mm512_slli_epi16(index, 7), 15);
  sign = _mm512_srai_epi16(_mm512_slli_epi16(index, 6), 15);  // -(bit 9)
  __m512i att, shift;
  if constexpr (kVbmi) {
    // LOGSIN's low bytes by bits 6-0 (VBMI's byte permute, the high bytes 0), bit 7 and the
    // mirror picking after; its bits 15-8 (below 9) are added to the shift:
    // LOGSIN + egK = 256 high + (low + egK). One piece of assembly issues the low bytes'
    // permutes first, and keeps VBMI out of the code that runs where VBMI is missing.
    __m512i d0 = r.LowByte(0, 0, 0), d1 = r.LowByte(0, 1, 0), m0 = r.LowByte(1, 0, 0),
            m1 = r.LowByte(1, 1, 0), high = r.HighByte(0);
    const __mmask64 lowBytes = 0x5555555555555555;
    asm("vpermt2b %[d0b], %[i], %[d0]%{%[k]%}%{z%}\n\t"
        "vpermt2b %[d1b], %[i], %[d1]%{%[k]%}%{z%}\n\t"
        "vpermt2b %[m0b], %[i], %[m0]%{%[k]%}%{z%}\n\t"
        "vpermt2b %[m1b], %[i], %[m1]%{%[k]%}%{z%}"
        : [d0] "+&v"(d0), [d1] "+&v"(d1), [m0] "+&v"(m0), [m1] "+&v"(m1)
        : [i] "v"(fast), [d0b] "vm"(r.LowByte(0, 0, 1)), [d1b] "vm"(r.LowByte(0, 1, 1)),
          [m0b] "vm"(r.LowByte(1, 0, 1)), [m1b] "vm"(r.LowByte(1, 1, 1)), [k] "Yk"(lowBytes));
    // Bit 7 clear: 0xFF in the low byte (a byte shuffle's zeroing bit is bit 7), one
    // instruction sooner than a shifted mask; the picked bytes' high bytes are 0 either way.
    const __m512i clear7 = _mm512_shuffle_epi8(_mm512_set1_epi8(-1), index);
    const __m512i low = Select(mirror, Select(clear7, m0, m1), Select(clear7, d0, d1));
    // Bits 15-8 of the entry read, 0 where the index read has bit 7 set.
    asm("vpermt2b %[hb], %[i], %[h]%{%[k]%}%{z%}"
        : [h] "+v"(high)
        : [i] "v"(_mm512_xor_si512(fast, mirror)), [hb] "vm"(r.HighByte(1)), [k] "Yk"(lowBytes));
    high = _mm512_ternarylogic_epi32(high, mirror, clear7, 0x60);  // & (clear7 ^ mirror)
    att = _mm512_add_epi16(low, egK);                              // + 512: bits 7-0 unchanged
    shift = _mm512_add_epi16(_mm512_srli_epi16(att, 8), high);
  } else {
    // All segment entries at once (bits 5-0); bit 6 (of `fast`, ready first), bit 7 and the
    // mirror (bit 8) pick one of them after. A mirrored index q reads segment 3 - (q >> 6).
    auto look = [&](int m, int s) ZOVI_AVX512 {
      return _mm512_permutex2var_epi16(r.Logsin(m, s, 0), fast, r.Logsin(m, s, 1));
    };
    const __m512i bit7 = _mm512_srai_epi16(_mm512_slli_epi16(index, 8), 15);
    const __m512i direct23 = Select(bit6, look(0, 3), look(0, 2));
    const __m512i mirrored32 = Select(bit6, look(1, 2), look(1, 3));
    const __m512i direct = Select(bit7, direct23, Select(bit6, look(0, 1), look(0, 0)));
    const __m512i mirrored = Select(bit7, Select(bit6, look(1, 0), look(1, 1)), mirrored32);
    att = _mm512_add_epi16(Select(mirror, mirrored, direct), egK);  // + 512: bits 7-0 unchanged
    shift = _mm512_srli_epi16(att, 8);
  }
  // (EXP[att & 255] << 2) >> (att >> 8), with EXP from its two factors (kOpmExpFactorHigh).
  const __m512i product =
      _mm512_mulhi_epu16(_mm512_permutexvar_epi16(_mm512_srli_epi16(att, 5), r.ExpHigh()),
                         _mm512_permutexvar_epi16(att, r.ExpLow()));
  // (EXP << 4) ^ sign, shifted arithmetically: ~x >> n = ~(x >> n).
  const __m512i exp16 = _mm512_ternarylogic_epi32(product, _mm512_set1_epi16(~15), sign, 0x6A);
  return _mm512_srav_epi16(exp16, shift);
}

// The four operators in chain order (M1, C1, M2, C2): operator p is OpmLanes' slot kOrder[p].
constexpr int kOrder[4] = {0, 2, 1, 3};

ZOVI_AVX512 inline __m512i Load2x8(const int32_t* p0, const int32_t* p1) {
  const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p0));
  const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p1));
  // (GCC 12's cast and insert intrinsics read an undefined register; the shuffle is the same.)
  return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Word 4 c + p = low 16 bits of element c of rows[p], where rows01 holds rows 0 and 1 and
// rows23 rows 2 and 3 (eight 32-bit elements each).
ZOVI_AVX512 inline __m512i Interleave(__m512i rows01, __m512i rows23) {
  alignas(64) static constexpr int16_t kIndex[32] = {0,  16, 32, 48, 2,  18, 34, 50, 4,  20, 36,
                                                     52, 6,  22, 38, 54, 8,  24, 40, 56, 10, 26,
                                                     42, 58, 12, 28, 44, 60, 14, 30, 46, 62};
  return _mm512_permutex2var_epi16(rows01, _mm512_load_si512(kIndex), rows23);
}

ZOVI_AVX512 inline __m512i Interleave(const int32_t* r0, const int32_t* r1, const int32_t* r2,
                                      const int32_t* r3) {
  return Interleave(Load2x8(r0, r1), Load2x8(r2, r3));
}

// Per-operator arrays [slot][channel] as operators 0 and 1, and 2 and 3 (see Interleave).
struct SlotRows {
  __m512i r01, r23;
};

ZOVI_AVX512 inline SlotRows BySlot(const int32_t (*a)[8]) {
  return {Load2x8(a[kOrder[0]], a[kOrder[1]]), Load2x8(a[kOrder[2]], a[kOrder[3]])};
}

ZOVI_AVX512 inline __m512i Low10(SlotRows v) {
  const __m512i mask = _mm512_set1_epi32(1023);
  return Interleave(_mm512_and_si512(v.r01, mask), _mm512_and_si512(v.r23, mask));
}

ZOVI_AVX512 inline __m512i High10(SlotRows v) {
  // (vector shifts: the intrinsic reads an undefined register under GCC 12)
  return Interleave(reinterpret_cast<__m512i>(reinterpret_cast<__v16su>(v.r01) >> 10),
                    reinterpret_cast<__m512i>(reinterpret_cast<__v16su>(v.r23) >> 10));
}

ZOVI_AVX512 inline __m256i Half(__m512i v, int half) {
  return half ? __builtin_shufflevector(v, v, 4, 5, 6, 7)
              : __builtin_shufflevector(v, v, 0, 1, 2, 3);
}

// 20-bit values from words 4 c + p of their bits 19-10 and 9-0, channels 4 half .. 4 half + 3.
ZOVI_AVX512 inline __m512i Widen(__m512i high, __m512i low, int half) {
  const __m512i hi32 = _mm512_maskz_cvtepu16_epi32(0xFFFF, Half(high, half));
  const __m512i lo32 = _mm512_maskz_cvtepu16_epi32(0xFFFF, Half(low, half));
  return _mm512_or_si512(reinterpret_cast<__m512i>(reinterpret_cast<__v16su>(hi32) << 10), lo32);
}

alignas(32) constexpr int32_t kZeros[8] = {};

// vpshufb controls: word 4 c + p takes word 4 c + kFrom[p] of its channel (a byte with the top
// bit set gives 0, where nothing is routed).
struct RouteBytes {
  alignas(64) int8_t byte[64];
};

constexpr RouteBytes MakeRoute(int p0, int p1, int p2, int p3) {
  const int from[4] = {p0, p1, p2, p3};
  RouteBytes r{};
  for (int w = 0; w < 32; ++w) {
    const int f = from[w & 3] < 0 ? -1 : (w & 4) + from[w & 3];  // word within the 128-bit lane
    r.byte[2 * w] = static_cast<int8_t>(f < 0 ? -128 : 2 * f);
    r.byte[2 * w + 1] = static_cast<int8_t>(f < 0 ? -128 : 2 * f + 1);
  }
  return r;
}

// connected ? route : a zeroing byte
ZOVI_AVX512 inline __m512i Route(__m512i connected, const RouteBytes& route) {
  return _mm512_ternarylogic_epi32(connected, _mm512_load_si512(route.byte), _mm512_set1_epi8(-128),
                                   0xCA);
}

// Per-byte maximum of two vpshufb controls, each word of which either routes or zeroes: their
// union where no word is routed by both.
ZOVI_AVX512 inline __m512i Either(__m512i route, __m512i other) {
  return _mm512_max_epi8(route, other);
}

// Eight 32-bit values as word 0 of each channel's element (the other words are garbage).
ZOVI_AVX512 inline __m512i Word0(const int32_t* p) {
  return _mm512_maskz_cvtepu32_epi64(0xFF, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

constexpr __mmask32 kOperatorMask[4] = {0x11111111, 0x22222222, 0x44444444, 0x88888888};

using KernelCarry = OpmLanes::KernelCarry;  // see Run

// What the steps and the side sums read and never change, as they follow from the lanes.
struct LaneConstants {
  __m512i incLow, incHigh, route1, route2, route3, shift, weightL, weightR;
};

ZOVI_AVX512 LaneConstants DeriveConstants(const OpmLanes& h) {
  // 20-bit increments as bits 9-0 and bits 19-10 (see Run).
  const SlotRows inc = BySlot(h.inc);
  // Sources by chain position: kFrom1 from step s - 1, kFrom2 from s - 2, kFrom3 (and, for
  // C2's delayed C1, kFrom3C1) from s - 3 (see Step).
  static constexpr RouteBytes kFrom1 = MakeRoute(0, 0, -1, 2), kFrom2 = MakeRoute(0, -1, 1, -1),
                              kFrom3 = MakeRoute(-1, -1, 0, 0), kFrom3C1 = MakeRoute(-1, -1, -1, 1);
  // Pan weights: 1 for each carrier of a channel panned to the side.
  const __m512i one = _mm512_set1_epi16(1);
  const SlotRows outMask = BySlot(h.outMask);
  const __m512i carrier = Interleave(outMask.r01, outMask.r23);
  const __m512i pan = Interleave(h.panL, h.panL, h.panR, h.panR);  // words 4 c + 0, 1 and 2, 3
  const __m512i panL = _mm512_shuffle_epi8(
      pan, _mm512_set_epi64(0x0B0A09080B0A0908, 0x0302010003020100, 0x0B0A09080B0A0908,
                            0x0302010003020100, 0x0B0A09080B0A0908, 0x0302010003020100,
                            0x0B0A09080B0A0908, 0x0302010003020100));
  const __m512i panR = _mm512_shuffle_epi8(
      pan, _mm512_set_epi64(0x0F0E0D0C0F0E0D0C, 0x0706050407060504, 0x0F0E0D0C0F0E0D0C,
                            0x0706050407060504, 0x0F0E0D0C0F0E0D0C, 0x0706050407060504,
                            0x0F0E0D0C0F0E0D0C, 0x0706050407060504));
  return {Low10(inc), High10(inc),
          Route(Interleave(h.fbMask, h.c1FromM1, kZeros, h.c2FromM2), kFrom1),
          Route(Interleave(h.fbMask, kZeros, h.m2FromC1, kZeros), kFrom2),
          Either(Route(Interleave(kZeros, kZeros, h.m2FromM1, h.c2FromM1), kFrom3),
                 Route(Interleave(kZeros, kZeros, kZeros, h.c2FromC1), kFrom3C1)),
          // fbShift < 16: word 1 is 0
          _mm512_or_si512(Word0(h.fbShift), _mm512_set1_epi64(0x0001000100010000)),
          _mm512_ternarylogic_epi32(carrier, panL, one, 0x80),
          _mm512_ternarylogic_epi32(carrier, panR, one, 0x80)};
}

// What the steps read and never change.
struct StepConstants {
  Roms roms;
  const LaneConstants& c;
};

// The state carried from step to step: the phases (bits 9-0 and 19-10), step s - 1's outputs as
// Operator returned them, the routed part of the modulation from steps s - 2 and s - 3, and the
// outputs of steps s - 1 .. s - 5 (the last two for the routing, all for the history the call
// leaves).
struct Pipeline {
  __m512i low, high, short1, older, out1, out2, out3, out4, out5;
};

// v as it is: the compiler may not regroup a sum through it (it would otherwise add the routed
// outputs, the last to arrive, first).
ZOVI_AVX512 inline __m512i Settled(__m512i v) {
  asm("" : "+v"(v));
  return v;
}

// Phase increments as bits 9-0 and bits 19-10, per operator word (see Run).
struct Increments {
  __m512i low, high;
};

// One step: operator p of every channel works on sample s - p, with the attenuation of that
// sample in egK (see Operator), and advances by the increment after that sample. Returns the
// outputs. Always inlined, as is Run's step: GCC otherwise calls the word-permute form's steps,
// and the pipeline goes through memory.
template <bool kVbmi>
ZOVI_AVX512 __attribute__((always_inline)) inline __m512i Step(const StepConstants& k, __m512i egK,
                                                               const Increments& inc, Pipeline& p) {
  // The modulation of step s: the outputs of steps s - 1, s - 2 and s - 3 moved to the
  // operators they reach, summed, then shifted right by 1, or by 10 - FB for M1. From step
  // s - 1: M1's last output (feedback), M1 to C1, M2 to C2, all of the same sample; from
  // s - 2: M1's output before that (feedback), and C1 of the sample before M2's (the delayed
  // C1 -> M2); from s - 3: M1 of the sample before M2's (the delayed M1 -> M2), M1 of C2's
  // sample, or C1 of the sample before C2's (the delayed C1 -> C2).
  // Adding the phase before the shift, as high << shift, gives the index's bits 6-0 (all the
  // look-ups and the first pick read) one addition sooner: in 16 bits bits 15 - shift to 0
  // come out right, and the shifts are 0, 1 or 10 - FB (at most 9).
  const __m512i routed = _mm512_shuffle_epi8(p.short1, k.c.route1);
  const __m512i fast = _mm512_srav_epi16(
      _mm512_add_epi16(routed,
                       Settled(_mm512_add_epi16(p.older, _mm512_sllv_epi16(p.high, k.c.shift)))),
      k.c.shift);
  const __m512i bit6 = _mm512_srai_epi16(_mm512_slli_epi16(fast, 9), 15);
  const __m512i index =
      _mm512_add_epi16(p.high, _mm512_srav_epi16(_mm512_add_epi16(routed, p.older), k.c.shift));
  __m512i sign;
  p.short1 = Operator<kVbmi>(k.roms, fast, bit6, index, egK, sign);
  const __m512i out = _mm512_sub_epi16(p.short1, sign);
  p.older = _mm512_sub_epi16(_mm512_add_epi16(_mm512_shuffle_epi8(p.out1, k.c.route2),
                                              _mm512_shuffle_epi8(p.out2, k.c.route3)),
                             _mm512_shuffle_epi8(sign, k.c.route1));
  p.out5 = p.out4;
  p.out4 = p.out3;
  p.out3 = p.out2;
  p.out2 = p.out1;
  p.out1 = out;
  const __m512i sum = _mm512_add_epi16(p.low, inc.low);
  p.high = _mm512_add_epi16(_mm512_add_epi16(p.high, inc.high), _mm512_srli_epi16(sum, 10));
  p.low = _mm512_and_si512(sum, _mm512_set1_epi16(1023));
  return out;
}

// Two steps' operator pairs (see Run) weighted and summed by 128-bit lane: operators 0 + 1 of
// both, then 2 + 3 of both.
ZOVI_AVX512 inline __m512i PairSums(__m512i pairs0, __m512i pairs1, __m512i weight) {
  const __m512i v0 = _mm512_madd_epi16(pairs0, weight), v1 = _mm512_madd_epi16(pairs1, weight);
  return _mm512_add_epi32(_mm512_maskz_unpacklo_epi32(0xFFFF, v0, v1),
                          _mm512_maskz_unpackhi_epi32(0xFFFF, v0, v1));
}

// Side sums of four samples from their partial sums by 128-bit lane (element j of each lane
// sample j), saturated to 16 bits and through the DAC; `count` of them are stored.
ZOVI_AVX512 inline void SumSides(__m512i sl, __m512i sr, int32_t* left, int32_t* right, int count) {
  const __m512i g =
      _mm512_add_epi32(_mm512_maskz_shuffle_i64x2(0xFF, sl, sr, _MM_SHUFFLE(1, 0, 1, 0)),
                       _mm512_maskz_shuffle_i64x2(0xFF, sl, sr, _MM_SHUFFLE(3, 2, 3, 2)));
  const __m512i s =
      _mm512_add_epi32(g, _mm512_maskz_shuffle_i64x2(0xFF, g, g, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m256i sums = OpmDac8(__builtin_shufflevector(s, s, 0, 1, 4, 5));  // left, then right
  const __m128i sumL = __builtin_shufflevector(sums, sums, 0, 1);
  const __m128i sumR = __builtin_shufflevector(sums, sums, 2, 3);
  if (count >= 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(left), sumL);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(right), sumR);
  } else {
    const __mmask8 keep = static_cast<__mmask8>((1u << count) - 1);
    _mm_mask_storeu_epi32(left, keep, sumL);
    _mm_mask_storeu_epi32(right, keep, sumR);
  }
}

// M1's last two outputs (of steps `m1` and `m2`) and C1's last (of step `c1`) into fb1, fb2 and
// c1Last, which follow each other.
static_assert(offsetof(OpmLanes, fb2) == offsetof(OpmLanes, fb1) + 32 &&
              offsetof(OpmLanes, c1Last) == offsetof(OpmLanes, fb2) + 32);
ZOVI_AVX512 inline void StoreHistory(OpmLanes& h, __m512i m1, __m512i m2, __m512i c1) {
  // Words 0-7 from word 4 c of m1, 8-15 from word 4 c of m2.
  alignas(64) static constexpr int16_t kM1[32] = {0,  4,  8,  12, 16, 20, 24, 28, 32, 36, 40,
                                                  44, 48, 52, 56, 60, 0,  0,  0,  0,  0,  0,
                                                  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  alignas(64) static constexpr int16_t kC1[32] = {1, 5, 9, 13, 17, 21, 25, 29};
  const __m512i m = _mm512_permutex2var_epi16(m1, _mm512_load_si512(kM1), m2);
  const __m512i c = _mm512_permutexvar_epi16(_mm512_load_si512(kC1), c1);
  _mm512_storeu_si512(h.fb1, _mm512_maskz_cvtepi16_epi32(0xFFFF, Half(m, 0)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(h.c1Last),
                      _mm256_cvtepi16_epi32(__builtin_shufflevector(c, c, 0, 1)));
}

// Attenuations [slot][channel] as Operator's egK.
ZOVI_AVX512 inline __m512i EgK(const int32_t (*egAtt)[8]) {
  const SlotRows eg = BySlot(egAtt);
  return _mm512_add_epi16(Interleave(eg.r01, eg.r23), _mm512_set1_epi16(512));
}

// Attenuations as Operator's egK.
struct Attenuations {
  __m512i egK;
};

// a with the words of `operators` from b.
ZOVI_AVX512 inline Attenuations Blend(const Attenuations& a, __mmask32 operators,
                                      const Attenuations& b) {
  return {_mm512_mask_mov_epi16(a.egK, operators, b.egK)};
}
ZOVI_AVX512 inline Increments Blend(const Increments& a, __mmask32 operators, const Increments& b) {
  return {_mm512_mask_mov_epi16(a.low, operators, b.low),
          _mm512_mask_mov_epi16(a.high, operators, b.high)};
}

// What each step takes of a row that steps inside the call change (the attenuations as
// Operator's egK, the increments): operator p of step s takes that of sample s - p, so a step at
// sample j reaches operator p at step j + p.
template <typename Row, typename Next>
class OperatorSteps {
 public:
  // From `now`, the lanes' row; `next(e)` makes the row of step e, at sample at[e].
  ZOVI_AVX512 OperatorSteps(const Row& now, const int* at, int count, Next next)
      : at_(at), count_(count), next_(next), now_(now), due_(count ? at[0] : kNever) {}

  ZOVI_AVX512 const Row& At(int s) {
    if (s >= due_) [[unlikely]]
      Move(s);
    return now_;
  }
  // The row once every step has reached every operator.
  ZOVI_AVX512 const Row& Last() const { return now_; }

 private:
  static constexpr int kNever = 1 << 30;

  // Steps are on different samples: each operator takes at most one of them per step, and at
  // most four (consecutive) steps are on their way, each made when it reaches operator 0.
  ZOVI_AVX512 void Move(int s) {
    for (int e = first_; e < count_ && at_[e] <= s; ++e) {
      const int p = s - at_[e];
      if (p == 0) onTheWay_[e & 3] = next_(e);
      if (p < 4) now_ = Blend(now_, kOperatorMask[p], onTheWay_[e & 3]);
    }
    while (first_ < count_ && s - at_[first_] >= 3) ++first_;
    due_ = first_ == count_ ? kNever : std::max(s + 1, at_[first_]);
  }

  const int* at_;
  int count_;
  Next next_;
  Row now_;
  int due_;
  int first_ = 0;
  Row onTheWay_[4];
};

// The steps, and the side sums of each four samples as soon as their last operator is done.
// With kNoise, the noise stands in for C2 of the channels in noiseMask (C2 modulates nothing);
// without kIncSteps the call has no increment steps.
template <bool kNoise, bool kVbmi, bool kIncSteps>
ZOVI_AVX512 void Run(OpmLanes& h, const OpmTables& t, const int32_t* noise, const OpmEgSteps& steps,
                     int32_t* left, int32_t* right, int frames) {
  const __m512i phaseBits = _mm512_set1_epi32(0xFFFFF);
  // The carry's rows: 0-3 the pipeline, 4-7 the outputs of the last call's last four steps,
  // 8-15 the lane constants, 16 the attenuations. The last call's steps past its samples are
  // this one's fill, unless an attenuation or increment step on sample 1 or 2 has changed what
  // they should have been. A call with increment steps leaves its last increments in the rows.
  KernelCarry& carry = h.carry;
  const bool resume = carry.valid && (steps.count == 0 || steps.at[0] >= 3) &&
                      (steps.incCount == 0 || steps.incAt[0] >= 3);
  // The steps read the lane constants from the carry, where they are kept for the next call.
  __m512i* const kept = reinterpret_cast<__m512i*>(carry.rows[8]);
  if (!resume) {
    const LaneConstants c = DeriveConstants(h);
    const __m512i rows[8] = {c.incLow, c.incHigh, c.route1,  c.route2,
                             c.route3, c.shift,   c.weightL, c.weightR};
    for (int r = 0; r < 8; ++r) _mm512_store_si512(kept + r, rows[r]);
  }
  const StepConstants k = {LoadRoms(t), *reinterpret_cast<const LaneConstants*>(kept)};
  const __m512i weightL = k.c.weightL, weightR = k.c.weightR;
  // The lanes' attenuations are the last call's last ones, which every operator had taken.
  const Attenuations lanesAtt = {resume ? _mm512_load_si512(carry.rows[16]) : EgK(h.egAtt)};
  OperatorSteps att(lanesAtt, steps.at, steps.count,
                    [&](int e) ZOVI_AVX512 { return Attenuations{EgK(steps.egAtt[e])}; });
  OperatorSteps incs(Increments{k.c.incLow, k.c.incHigh}, steps.incAt, steps.incCount,
                     [&](int e) ZOVI_AVX512 {
                       const SlotRows inc = BySlot(steps.inc[e]);
                       return Increments{Low10(inc), High10(inc)};
                     });
  // (incLow and incHigh lead the kept constants.)
  const Increments& lanesInc = *reinterpret_cast<const Increments*>(kept);
  auto increments = [&](int s) ZOVI_AVX512 -> const Increments& {
    if constexpr (kIncSteps) return incs.At(s);
    return lanesInc;
  };
  __mmask32 noiseWords = 0;  // C2 of the channels with noise
  if constexpr (kNoise) {
    const __m512i n = Interleave(kZeros, kZeros, kZeros, h.noiseMask);
    noiseWords = _mm512_test_epi16_mask(n, n);
  }
  // Sample i is complete after step i + 3: operator p comes from step i + p. One masked move
  // per step pairs each operator 0 and 2 with operator 1 and 3 of the next step, so that
  // pairs(t) holds operators 0, 1 of sample t and 2, 3 of sample t - 2; the weighted pair sums
  // of pairs(t), pairs(t + 1) (PairSums) hold those of samples t, t + 1 in elements 0, 1 of each
  // lane and those of samples t - 2, t - 1 in elements 2, 3. Samples i .. i + 3 are then
  // elements 0, 1 of two such sums and 2, 3 of the next two, which takes the same 64-bit
  // unpacks as a plain four-row sum, and no row is put together.
  constexpr __mmask32 kOperators13 = kOperatorMask[1] | kOperatorMask[3];
  __m512i pairs[3];  // pairs(-1) .. pairs(1) from the fill
  Pipeline p;
  if (resume) {
    p.low = _mm512_load_si512(carry.rows[0]);
    p.high = _mm512_load_si512(carry.rows[1]);
    p.short1 = _mm512_load_si512(carry.rows[2]);
    p.older = _mm512_load_si512(carry.rows[3]);
    p.out5 = p.out4 = _mm512_load_si512(carry.rows[4]);  // (out5 is gone after the first step)
    p.out3 = _mm512_load_si512(carry.rows[5]);
    p.out2 = _mm512_load_si512(carry.rows[6]);
    p.out1 = _mm512_load_si512(carry.rows[7]);
    pairs[1] = _mm512_mask_mov_epi16(p.out3, kOperators13, p.out2);
    pairs[2] = _mm512_mask_mov_epi16(p.out2, kOperators13, p.out1);
  } else {
    // 20-bit phases as bits 9-0 and bits 19-10 (left to wrap at 16 bits). Every operator
    // advances in every step; operator p starts p increments early (before its first sample);
    // the phases stored back are computed directly.
    const SlotRows phase = BySlot(h.phase), inc = BySlot(h.inc);
    const __m512i inc2 = _mm512_add_epi32(inc.r23, inc.r23);
    const SlotRows start = {
        _mm512_and_si512(_mm512_mask_sub_epi32(phase.r01, 0xFF00, phase.r01, inc.r01), phaseBits),
        _mm512_and_si512(
            _mm512_sub_epi32(phase.r23, _mm512_mask_add_epi32(inc2, 0xFF00, inc2, inc.r23)),
            phaseBits)};
    // M1's previous outputs (the other words do not matter: only dead operators read them,
    // until C1's of step 0 is set below).
    p.low = Low10(start);
    p.high = High10(start);
    p.out1 = Word0(h.fb1);
    p.out2 = Word0(h.fb2);
    p.out5 = p.out4 = p.out3 = p.out2;  // (gone after the first three steps)
    // The part from steps s - 2 and s - 3, and the + 1 that step s - 1's outputs lack.
    p.older = _mm512_shuffle_epi8(p.out2, k.c.route2);
    p.short1 = p.out1;
    for (int s = 0; s < 3; ++s) {
      const __m512i previous = p.out1;
      const __m512i out = Step<kVbmi>(k, att.At(s).egK, increments(s), p);
      pairs[s] = _mm512_mask_mov_epi16(previous, kOperators13, out);
      // Step 0's C1 worked on sample -1 from the current phase and attenuation; the delayed
      // connections of sample 0 take the C1 output that sample really had.
      if (s == 0)
        p.out1 = _mm512_mask_mov_epi16(p.out1, kOperatorMask[1],
                                       Interleave(kZeros, h.c1Last, kZeros, kZeros));
    }
  }
  // Step s, returning pairs(s - 1). (Inlined by force: the compiler would call it from the last
  // one to three samples' loop, which short calls pay for.)
  auto step = [&](int s) ZOVI_AVX512 __attribute__((always_inline)) {
    const __m512i previous = p.out1;
    __m512i out = Step<kVbmi>(k, att.At(s).egK, increments(s), p);
    if constexpr (kNoise) {
      // (No operator reads C2's word of the history: the noise may stand in it.)
      out = _mm512_mask_set1_epi16(out, noiseWords, static_cast<int16_t>(noise[s - 3]));
      p.out1 = out;
    }
    return _mm512_mask_mov_epi16(previous, kOperators13, out);
  };
  // Pair sums of pairs(i), pairs(i + 1).
  __m512i sumL = PairSums(pairs[1], pairs[2], weightL),
          sumR = PairSums(pairs[1], pairs[2], weightR);
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m512i p2 = step(i + 3), p3 = step(i + 4), p4 = step(i + 5), p5 = step(i + 6);
    const __m512i l23 = PairSums(p2, p3, weightL), r23 = PairSums(p2, p3, weightR);
    const __m512i l45 = PairSums(p4, p5, weightL), r45 = PairSums(p4, p5, weightR);
    SumSides(_mm512_add_epi32(_mm512_maskz_unpacklo_epi64(0xFF, sumL, l23),
                              _mm512_maskz_unpackhi_epi64(0xFF, l23, l45)),
             _mm512_add_epi32(_mm512_maskz_unpacklo_epi64(0xFF, sumR, r23),
                              _mm512_maskz_unpackhi_epi64(0xFF, r23, r45)),
             left + i, right + i, 4);
    sumL = l45;
    sumR = r45;
  }
  if (i < frames) {  // 1 to 3 samples, no more steps than they need: pairs(i + 2) ..
    const int count = frames - i;
    __m512i v[4];
    for (int j = 0; j < count; ++j) v[j] = step(i + 3 + j);
    for (int j = count; j < 4; ++j) v[j] = v[0];
    const __m512i l23 = PairSums(v[0], v[1], weightL), r23 = PairSums(v[0], v[1], weightR);
    const __m512i l45 = PairSums(v[2], v[3], weightL), r45 = PairSums(v[2], v[3], weightR);
    SumSides(_mm512_add_epi32(_mm512_maskz_unpacklo_epi64(0xFF, sumL, l23),
                              _mm512_maskz_unpackhi_epi64(0xFF, l23, l45)),
             _mm512_add_epi32(_mm512_maskz_unpacklo_epi64(0xFF, sumR, r23),
                              _mm512_maskz_unpackhi_epi64(0xFF, r23, r45)),
             left + i, right + i, count);
  }
  // Phases after `frames` samples: each increment for the samples from its step to the next.
  for (int slot = 0; slot < 4; slot += 2) {
    __m512i ph = _mm512_loadu_si512(h.phase[slot]), in = _mm512_loadu_si512(h.inc[slot]);
    int from = 0;
    for (int e = 0; kIncSteps && e < steps.incCount; ++e) {
      ph = _mm512_add_epi32(ph, _mm512_mullo_epi32(in, _mm512_set1_epi32(steps.incAt[e] - from)));
      in = _mm512_loadu_si512(steps.inc[e][slot]);
      from = steps.incAt[e];
    }
    ph = _mm512_add_epi32(ph, _mm512_mullo_epi32(in, _mm512_set1_epi32(frames - from)));
    _mm512_storeu_si512(h.phase[slot], _mm512_and_si512(ph, phaseBits));
  }
  if (steps.incCount) {
    std::memcpy(h.inc, steps.inc[steps.incCount - 1], sizeof h.inc);
    _mm512_store_si512(kept + 0, incs.Last().low);
    _mm512_store_si512(kept + 1, incs.Last().high);
  }
  // M1's last two outputs and C1's last (sample frames - 1: step frames).
  StoreHistory(h, p.out4, p.out5, p.out3);
  if (steps.count) std::memcpy(h.egAtt, steps.egAtt[steps.count - 1], sizeof h.egAtt);
  // The pipeline for the next call: after step frames + 2, the outputs of steps frames - 1 ..
  // frames + 2 and the attenuations.
  _mm512_store_si512(carry.rows[0], p.low);
  _mm512_store_si512(carry.rows[1], p.high);
  _mm512_store_si512(carry.rows[2], p.short1);
  _mm512_store_si512(carry.rows[3], p.older);
  _mm512_store_si512(carry.rows[4], p.out4);
  _mm512_store_si512(carry.rows[5], p.out3);
  _mm512_store_si512(carry.rows[6], p.out2);
  _mm512_store_si512(carry.rows[7], p.out1);
  _mm512_store_si512(carry.rows[16], att.Last().egK);
  carry.valid = true;
}

template <bool kVbmi>
ZOVI_AVX512 void Render(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                        const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  if (frames <= 0) return;
  const __m256i noiseMask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h.noiseMask));
  const bool noiseOn = !_mm256_testz_si256(noiseMask, noiseMask);
  if (steps.incCount) {
    if (noiseOn)
      Run<true, kVbmi, true>(h, t, noise, steps, left, right, frames);
    else
      Run<false, kVbmi, true>(h, t, noise, steps, left, right, frames);
  } else {
    if (noiseOn)
      Run<true, kVbmi, false>(h, t, noise, steps, left, right, frames);
    else
      Run<false, kVbmi, false>(h, t, noise, steps, left, right, frames);
  }
}

}  // namespace

void RenderOpmLanesAvx512(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                          const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  static const bool vbmi = __builtin_cpu_supports("avx512vbmi");
  if (vbmi)
    Render<true>(h, t, noise, steps, left, right, frames);
  else
    Render<false>(h, t, noise, steps, left, right, frames);
}

void RenderOpmLanesAvx512Bw(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                            const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  Render<false>(h, t, noise, steps, left, right, frames);
}

bool OpmKernelHasAvx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
}

}  // namespace zovi::sound

#else

namespace zovi::sound {

void RenderOpmLanesAvx512(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                          const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  RenderOpmLanesPortable(h, t, noise, steps, left, right, frames);
}

void RenderOpmLanesAvx512Bw(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                            const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  RenderOpmLanesPortable(h, t, noise, steps, left, right, frames);
}

bool OpmKernelHasAvx512() {
  return false;
}

}  // namespace zovi::sound

#endif
