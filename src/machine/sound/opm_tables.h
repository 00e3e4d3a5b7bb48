// Constant tables of the YM2151 (OPM): sine and exponent ROMs, frequency numbers, detune and
// envelope step patterns. Every table is derived from the rule written above it.
#pragma once

#include <array>
#include <cstdint>

namespace zovi::sound {

// LOGSIN[i] = round(-log2(sin((i + 0.5) * pi / 512)) * 256), i = 0..255: a quarter sine as a
// 4.8 fixed-point attenuation (LOGSIN[0] = 859h, LOGSIN[255] = 0).
// EXP[i] = round(1024 * 2^((255 - i) / 256)), i = 0..255 (EXP[0] = 7FAh, EXP[255] = 400h).
// The operator uses both through OpmTables below, which also holds EXP expanded over the whole
// 12-bit attenuation range: mag[att] = (EXP[att & 255] << 2) >> (att >> 8).
struct OpmTables {
  alignas(64) std::array<int32_t, 256> logsin;
  alignas(64) std::array<int32_t, 256> exp;
  alignas(64) std::array<int32_t, 4096> mag;
  // LOGSIN as 16-bit words: 512 bytes, small enough for the vector kernel to hold in registers.
  alignas(64) std::array<int16_t, 256> logsinWord;
  // EXP as a product of two 32-word tables, for register look-ups: with f = 32 fh + fl,
  //   EXP[f] = ((expHigh[fh] * expLow[fl]) >> 16 + 8) >> 4   (16 x 16-bit unsigned product),
  // expHigh ~ 2^15 2^((7 - fh) / 8) and expLow ~ 2^15 2^((31 - fl) / 256), each entry nudged
  // by a few units so that the product reproduces all 256 entries exactly. expHigh repeats
  // every 8 words so that index bits above fh need no masking.
  alignas(64) std::array<uint16_t, 32> expHigh;
  alignas(64) std::array<uint16_t, 32> expLow;
  // OpmFnum(s, k) by 64 s + k, for the 768 key values of an octave.
  std::array<int16_t, 768> fnum;

  // Built once, read-only afterwards.
  static const OpmTables& Get();
};

// Frequency number of semitone s (0..11, C# first) and key fraction k (0..63), following the
// chip's segment table: base at k = 16 j and a slope S per 16-step segment, interpolated bit by
// bit (entries marked * in the chip table use the alternative rule). Range 1299..2593.
int OpmFnum(int s, int k);

// DT1 offset in phase-increment units for a 5-bit keycode (rows above 28 use row 28) and
// DT1 1..3 (DT1 0 = 0; the sign, DT1 4..7, is the caller's).
int OpmDt1Offset(int keycode, int dt1Magnitude);

// DT2 offsets in 1/64 semitone units: 0, 384 (x1.41), 500 (x1.57), 608 (x1.73).
inline constexpr std::array<int, 4> kOpmDt2Units = {0, 384, 500, 608};

// Envelope step m for an effective rate 0..63 at global EG counter T (see OpmEnvelopeStep).
//   rate < 48: changes only when T is a multiple of 2^(11 - rate/4);
//              m = STEP_LO[rate & 3][(T >> (11 - rate/4)) & 7]
//   rate >= 48: m = STEP_HI[rate - 48][T & 7] on every EG tick
//   rate 0, 1: no change
inline constexpr uint8_t kOpmStepLo[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};
inline constexpr uint8_t kOpmStepHi[16][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 2}, {1, 2, 1, 2, 1, 2, 1, 2},
    {1, 2, 2, 2, 1, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 4, 2, 2, 2, 4},
    {2, 4, 2, 4, 2, 4, 2, 4}, {2, 4, 4, 4, 2, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 8, 4, 4, 4, 8}, {4, 8, 4, 8, 4, 8, 4, 8}, {4, 8, 8, 8, 4, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8}, {8, 8, 8, 8, 8, 8, 8, 8}, {8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8},
};

inline int OpmEnvelopeStep(int rate, uint32_t t) {
  if (rate < 2) return 0;
  if (rate < 48) {
    const int shift = 11 - rate / 4;
    if (t & ((1u << shift) - 1)) return 0;
    return kOpmStepLo[rate & 3][(t >> shift) & 7];
  }
  return kOpmStepHi[rate - 48][t & 7];
}

}  // namespace zovi::sound
