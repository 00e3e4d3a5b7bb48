/*
 * Computes the OPM's lookup tables once, on the first call of Get, and hands out the same constant
 * object from then on. Build fills the sine and exponential tables from floating-point formulas
 * and the fitted factors; Get then adds the frequency numbers, which OpmFnum interpolates in
 * integers from a segment table.
 */
#include "machine/sound/opm_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovi::sound {
namespace {

// The two factors of EXP (see OpmTables::expHigh): 2^15 2^(h / 8) and 2^15 2^(l / 256) for
// h = 0..7, l = 0..31, fitted by a few units so that the product rounds to EXP everywhere.
constexpr uint16_t kExpFactorHigh[8] = {32768, 35733, 38969, 42495, 46339, 50535, 55110, 60097};
constexpr uint16_t kExpFactorLow[32] = {32772, 32859, 32948, 33037, 33123, 33215, 33305, 33395,
                                        33485, 33576, 33667, 33757, 33852, 33942, 34035, 34126,
                                        34217, 34311, 34405, 34498, 34591, 34687, 34778, 34875,
                                        34970, 35064, 35158, 35250, 35349, 35445, 35541, 35637};

OpmTables Build() {
  OpmTables t{};
  for (int i = 0; i < 256; ++i) {
    // A quarter sine sampled at mid-step: the 0.5 keeps s above 0, so the logarithm stays finite.
    // The largest entry is logsin[0] = 2137, which also fits the 16-bit copy below.
    const double s = std::sin((i + 0.5) * std::numbers::pi / 512.0);
    t.logsin[i] = static_cast<int32_t>(std::lround(-std::log2(s) * 256.0));
    t.exp[i] = static_cast<int32_t>(std::lround(1024.0 * std::exp2((255 - i) / 256.0)));
  }
  // The low 8 bits of att pick the fraction and the high 4 halve the result: att 0 gives 2042 << 2
  // = 8168, att 256 gives 4084.
  for (int att = 0; att < 4096; ++att) t.mag[att] = (t.exp[att & 255] << 2) >> (att >> 8);
  for (int i = 0; i < 32; ++i) {
    // EXP falls as its index rises while the factor arrays rise, so both are read backwards. Entry
    // 0 is 60097 * 35637 / 2^20 = 2042.46, which rounds to exp[0] = 2042. The eight high factors
    // repeat four times to fill 32 entries.
    t.expHigh[i] = kExpFactorHigh[7 - (i & 7)];
    t.expLow[i] = kExpFactorLow[31 - i];
  }
  for (int i = 0; i < 256; ++i) {
    t.logsinWord[i] = static_cast<int16_t>(t.logsin[i]);
  }
  return t;
}

// Frequency number table: base and slope for each semitone s and 16-step segment j.
// Entries with `alt` set (marked * in the chip table) use the alternative interpolation.
struct FnumSegment {
  uint16_t base;
  uint8_t slope;
  bool alt;
};

constexpr FnumSegment kFnum[12][4] = {
    {{1299, 19, false}, {1318, 19, false}, {1337, 19, false}, {1356, 20, false}},
    {{1376, 20, false}, {1396, 20, false}, {1416, 21, false}, {1437, 20, false}},
    {{1458, 21, false}, {1479, 21, false}, {1501, 22, false}, {1523, 22, false}},
    {{1545, 22, false}, {1567, 22, false}, {1590, 23, false}, {1613, 23, false}},
    {{1637, 23, false}, {1660, 24, false}, {1685, 24, false}, {1709, 24, false}},
    {{1734, 25, false}, {1759, 25, false}, {1785, 26, false}, {1811, 26, false}},
    {{1837, 26, false}, {1864, 27, false}, {1891, 27, false}, {1918, 28, false}},
    {{1946, 28, false}, {1975, 28, false}, {2003, 29, false}, {2032, 30, false}},
    {{2062, 30, false}, {2092, 30, false}, {2122, 31, false}, {2153, 31, false}},
    {{2185, 31, false}, {2216, 31, true}, {2249, 31, true}, {2281, 31, true}},
    {{2315, 31, true}, {2348, 31, true}, {2382, 30, true}, {2417, 30, true}},
    {{2452, 30, true}, {2488, 30, true}, {2524, 30, true}, {2561, 30, true}},
};

// DT1 offsets for DT1 = 1, 2, 3 by keycode 0..28.
constexpr uint8_t kDt1[29][3] = {
    {0, 1, 2},   {0, 1, 2},   {0, 1, 2},   {0, 1, 2},   {1, 2, 2},   {1, 2, 3},
    {1, 2, 3},   {1, 2, 3},   {1, 2, 4},   {1, 3, 4},   {1, 3, 4},   {1, 3, 5},
    {2, 4, 5},   {2, 4, 6},   {2, 4, 6},   {2, 5, 7},   {2, 5, 8},   {3, 6, 8},
    {3, 6, 9},   {3, 7, 10},  {4, 8, 11},  {4, 8, 12},  {4, 9, 13},  {5, 10, 14},
    {5, 11, 16}, {6, 12, 17}, {6, 13, 19}, {7, 14, 20}, {8, 16, 22},
};

}  // namespace

const OpmTables& OpmTables::Get() {
  static const OpmTables tables = [] {
    OpmTables t = Build();
    for (int key = 0; key < 768; ++key)
      t.fnum[key] = static_cast<int16_t>(OpmFnum(key / 64, key % 64));
    return t;
  }();
  return tables;
}

// Needs s in 0..11 and k in 0..63, as neither is checked. The top two bits of k choose the
// segment, the low four the place in it.
int OpmFnum(int s, int k) {
  const FnumSegment& seg = kFnum[s][k >> 4];
  const int l = k & 15;
  const int S = seg.slope;
  int sum = 0;
  // Each set bit of l adds its truncated share of the slope, in half units. For s = 0, k = 15: 2 +
  // 4 + 9 + 19 = 34, halved to 17, gives 1316, just below the next segment's 1318.
  if (!seg.alt) {
    for (int i = 0; i < 4; ++i)
      if (l & (1 << i)) sum += S >> (3 - i);
  } else {
    // Slopes 30 and 31 both give s1 = 31 and differ only in the last correction: with l = 15 the
    // sum is 60 for 31 and 64 for 30.
    const int s1 = S | 1;
    if (l & 1) sum += (s1 >> 3) + 2;
    if (l & 2) sum += 8;
    if (l & 4) sum += s1 >> 1;
    if (l & 8) sum += s1 + 1;
    if ((l & 12) == 12 && (S & 1) == 0) sum += 4;
  }
  return seg.base + (sum >> 1);
}

int OpmDt1Offset(int keycode, int dt1Magnitude) {
  // Magnitude 0 has no column in kDt1 and would index -1.
  if (dt1Magnitude == 0) return 0;
  // Keycodes above 28 share the last row. The offset is never negative; a sign is left to the
  // caller.
  return kDt1[std::min(keycode, 28)][dt1Magnitude - 1];
}

}  // namespace zovi::sound
