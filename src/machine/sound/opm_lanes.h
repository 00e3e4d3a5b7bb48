// The OPM state that the per-sample operator loop reads and writes, laid out as structure of
// arrays with one lane per channel so the eight channels are computed side by side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zovi::sound {

struct OpmTables;

struct OpmLanes {
  static constexpr int kChannels = 8;
  static constexpr int kSlots = 4;               // M1, M2, C1, C2
  alignas(32) int32_t phase[kSlots][kChannels];  // 20 bits
  alignas(32) int32_t inc[kSlots][kChannels];
  alignas(32) int32_t egAtt[kSlots][kChannels];  // eg_out << 2, 0..4092
  alignas(32) int32_t fb1[kChannels];            // M1's last two outputs
  alignas(32) int32_t fb2[kChannels];
  alignas(32) int32_t c1Last[kChannels];   // C1's output of the last sample
  alignas(32) int32_t fbShift[kChannels];  // 10 - FB, 0 without feedback
  alignas(32) int32_t fbMask[kChannels];   // -1 when FB > 0
  // Routing masks (-1 = connected), one of the eight algorithms' (SetOpmAlgorithm; the AVX-512
  // kernel relies on C2 never taking both M1 and C1). The operators are computed M1, C1, M2, C2,
  // and three connections reach their operator a sample late, as on the chip: C1 -> M2 and M1 -> M2
  // take the last sample's C1 and M1 (fb1), C1 -> C2 the last sample's C1; M1 -> C1, M1 -> C2
  // and M2 -> C2 this sample's.
  alignas(32) int32_t c1FromM1[kChannels];
  alignas(32) int32_t m2FromM1[kChannels];
  alignas(32) int32_t m2FromC1[kChannels];
  alignas(32) int32_t c2FromM1[kChannels];
  alignas(32) int32_t c2FromC1[kChannels];
  alignas(32) int32_t c2FromM2[kChannels];
  alignas(32) int32_t outMask[kSlots][kChannels];
  alignas(32) int32_t panL[kChannels];
  alignas(32) int32_t panR[kChannels];
  alignas(32) int32_t noiseMask[kChannels];  // -1 on channel 7 while noise is enabled
  // The AVX-512 kernel's software pipeline as its last call left it, three steps ahead of the
  // fields above (rows in its own layout): while `valid`, the next call goes on from it instead
  // of filling the pipeline again. Anything else that changes the fields above calls Edited().
  struct KernelCarry {
    alignas(64) int16_t rows[17][32];
    bool valid;
  } carry;
  void Edited() { carry.valid = false; }
};

// The routing and carrier masks of channel `ch` for algorithm `con` (0..7).
void SetOpmAlgorithm(OpmLanes& lanes, int ch, int con);

inline constexpr int kOpmKernelMaxFrames = 64;

// Envelope and pitch steps inside a call. From sample at[e] on (at[0] >= 1, rising, all below
// the call's frames) every operator's attenuation is egAtt[e]. From sample incAt[e] on (the same
// rules) the phases advance by inc[e]: sample incAt[e] reads the phase the old increment brought,
// the next one that phase plus inc[e]. The lanes keep the last ones. EG ticks fall every third
// sample and LFO steps at least four apart, so a call of kOpmKernelMaxFrames holds at most kMax
// attenuation steps (both on one sample make one) and kMaxInc increment steps.
struct OpmEgSteps {
  static constexpr int kMax = kOpmKernelMaxFrames / 3 + kOpmKernelMaxFrames / 4;
  static constexpr int kMaxInc = kOpmKernelMaxFrames / 4;
  int count = 0;
  int at[kMax] = {};
  alignas(32) int32_t egAtt[kMax][OpmLanes::kSlots][OpmLanes::kChannels] = {};
  int incCount = 0;
  int incAt[kMaxInc] = {};
  alignas(32) int32_t inc[kMaxInc][OpmLanes::kSlots][OpmLanes::kChannels] = {};
};
inline constexpr OpmEgSteps kNoOpmEgSteps{};

// Renders `frames` samples (at most kOpmKernelMaxFrames) of all channels; noise[i] replaces
// channel 7's C2 where noiseMask is set. Stores each side's sum, saturated to 16 bits, as the DAC
// puts it out (OpmDac). When every operator is silent (below) throughout and noise is off, only
// the phases and the operators' history are advanced.
void RenderOpmLanes(OpmLanes& lanes, const OpmTables& tables, const int32_t* noise,
                    const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames);

// The YM3012 DAC takes the 16-bit sum as a 10-bit mantissa with a 3-bit exponent, so values
// beyond -512..511 lose their lowest bits: with s the smallest shift (0..6) that brings v into
// -512..511, it puts out (v >> s) << s. With u = v for v >= 0 and ~v below, s is the bit length
// of u >> 9, and the bits cleared are u >> 9 with every bit below its highest set.
constexpr int32_t OpmDac(int32_t v) {
  int32_t t = (v ^ (v >> 31)) >> 9;
  t |= t >> 1;
  t |= t >> 2;
  t |= t >> 4;
  return v & ~t;
}

// An operator whose attenuation (eg_out << 2) is at least this outputs 0 whatever its phase and
// modulation: the exponent's shift is then 13 or more, and the magnitude (at most 8168) is
// shifted out entirely.
inline constexpr int32_t kOpmSilentAtt = 13 << 8;
bool OpmLanesSilent(const OpmLanes& lanes);
// OpmLanesSilent for the attenuations the steps move to as well.
bool OpmLanesSilent(const OpmLanes& lanes, const OpmEgSteps& steps);
void RenderOpmLanesSilent(OpmLanes& lanes, const OpmEgSteps& steps, int32_t* left, int32_t* right,
                          int frames);

// EXP as a product of two factors, truncated: EXP[32 h + l] = (kOpmExpFactorHigh[h] *
// kOpmExpFactorLow[l]) >> 20 for all 256 entries (factors ~ 2^15.5 2^((7 - h) / 8) and
// ~ 2^15.5 2^((31 - l) / 256), fitted so that the truncation lands on every entry). The AVX-512
// kernel reads them with one word permute each and takes the high half of the 16 x 16-bit product.
inline constexpr uint16_t kOpmExpFactorHigh[8] = {60093, 55109, 50533, 46342,
                                                  42499, 38971, 35738, 32769};
inline constexpr uint16_t kOpmExpFactorLow[32] = {
    35647, 35552, 35455, 35362, 35263, 35169, 35078, 34980, 34884, 34785, 34700,
    34606, 34511, 34414, 34322, 34228, 34138, 34047, 33953, 33862, 33769, 33678,
    33586, 33495, 33407, 33313, 33226, 33131, 33045, 32959, 32871, 32779};
// A factor table as a kernel's permute reads it, in its lane width and length: entry i is
// factors[i % N] (repeated where the permute's index has bits above the factor's).
template <typename T, size_t Count, size_t N>
constexpr std::array<T, Count> OpmExpFactorLanes(const uint16_t (&factors)[N]) {
  std::array<T, Count> lanes{};
  for (size_t i = 0; i < Count; ++i) lanes[i] = T(factors[i % N]);
  return lanes;
}

// The implementations behind RenderOpmLanes, which uses the widest one the processor has, or
// the one ZOVI_OPM_KERNEL names (portable, avx2, avx512; for tests and benches), chosen once,
// at the first call (OpmKernelName). The vector ones only where the processor has them.
void RenderOpmLanesPortable(OpmLanes& lanes, const OpmTables& tables, const int32_t* noise,
                            const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames);
void RenderOpmLanesAvx2(OpmLanes& lanes, const OpmTables& tables, const int32_t* noise,
                        const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames);
void RenderOpmLanesAvx512(OpmLanes& lanes, const OpmTables& tables, const int32_t* noise,
                          const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames);
// The AVX-512 kernel as it runs where the processor lacks VBMI (RenderOpmLanesAvx512 takes VBMI's
// byte permutes where it has them); for tests.
void RenderOpmLanesAvx512Bw(OpmLanes& lanes, const OpmTables& tables, const int32_t* noise,
                            const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames);
bool OpmKernelHasAvx2();
bool OpmKernelHasAvx512();
// The kernel RenderOpmLanes runs: "portable", "avx2" or "avx512".
const char* OpmKernelName();

}  // namespace zovi::sound
