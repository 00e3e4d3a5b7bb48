// The OPM's per-sample operator loop, eight channels side by side: a portable version, an AVX2
// one (one 8-lane register per operator, LOGSIN read element-wise, EXP from its two factors in
// registers) and an AVX-512 one (ROMs held in registers), chosen once by what the processor offers.
// All compute the same integers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "machine/sound/opm_lanes.h"
#include "machine/sound/opm_tables.h"

namespace zovi::sound {
namespace {

// One operator: index = (phase >> 10) + modulation (mod 1024); bit 9 = sign, bits 7-0 the
// quarter-wave position (mirrored when bit 8 is set); the log-sine level plus the envelope
// attenuation goes through the exponent table. Output is 14-bit signed. Branch-free so the
// lanes vectorise.
inline int32_t Operator(const OpmTables& t, int32_t phase, int32_t mod, int32_t egAtt) {
  const int32_t index = (phase >> 10) + mod;
  const int32_t mirror = -((index >> 8) & 1);
  const int32_t q = (index ^ mirror) & 255;
  const int32_t att = std::min(t.logsin[q] + egAtt, 4095);
  const int32_t sign = -((index >> 9) & 1);
  return (t.mag[att] ^ sign) - sign;
}

}  // namespace

void RenderOpmLanesPortable(OpmLanes& h, const OpmTables& t, const int32_t* noise,
                            const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  constexpr int N = OpmLanes::kChannels;
  h.Edited();
  int step = 0, incStep = 0;
  for (int i = 0; i < frames; ++i) {
    if (step < steps.count && steps.at[step] == i)
      std::memcpy(h.egAtt, steps.egAtt[step++], sizeof h.egAtt);
    if (incStep < steps.incCount && steps.incAt[incStep] == i)
      std::memcpy(h.inc, steps.inc[incStep++], sizeof h.inc);
    const int32_t noiseValue = noise[i];
    int32_t sumL = 0, sumR = 0;
    for (int c = 0; c < N; ++c) {
      const int32_t fbMod = ((h.fb1[c] + h.fb2[c]) >> h.fbShift[c]) & h.fbMask[c];
      const int32_t m1 = Operator(t, h.phase[0][c], fbMod, h.egAtt[0][c]);
      const int32_t m1Last = h.fb1[c], c1Last = h.c1Last[c];
      h.fb2[c] = h.fb1[c];
      h.fb1[c] = m1;
      const int32_t c1 = Operator(t, h.phase[2][c], (m1 & h.c1FromM1[c]) >> 1, h.egAtt[2][c]);
      h.c1Last[c] = c1;
      const int32_t m2 =
          Operator(t, h.phase[1][c], ((m1Last & h.m2FromM1[c]) + (c1Last & h.m2FromC1[c])) >> 1,
                   h.egAtt[1][c]);
      const int32_t c2op =
          Operator(t, h.phase[3][c],
                   ((m1 & h.c2FromM1[c]) + (c1Last & h.c2FromC1[c]) + (m2 & h.c2FromM2[c])) >> 1,
                   h.egAtt[3][c]);
      const int32_t c2 = (c2op & ~h.noiseMask[c]) | (noiseValue & h.noiseMask[c]);
      const int32_t out = (m1 & h.outMask[0][c]) + (m2 & h.outMask[1][c]) + (c1 & h.outMask[2][c]) +
                          (c2 & h.outMask[3][c]);
      sumL += out & h.panL[c];
      sumR += out & h.panR[c];
      h.phase[0][c] = (h.phase[0][c] + h.inc[0][c]) & 0xFFFFF;
      h.phase[1][c] = (h.phase[1][c] + h.inc[1][c]) & 0xFFFFF;
      h.phase[2][c] = (h.phase[2][c] + h.inc[2][c]) & 0xFFFFF;
      h.phase[3][c] = (h.phase[3][c] + h.inc[3][c]) & 0xFFFFF;
    }
    left[i] = OpmDac(std::clamp(sumL, -32768, 32767));
    right[i] = OpmDac(std::clamp(sumR, -32768, 32767));
  }
}

}  // namespace zovi::sound

namespace zovi::sound {

namespace {

using Kernel = void (*)(OpmLanes&, const OpmTables&, const int32_t*, const OpmEgSteps&, int32_t*,
                        int32_t*, int);

struct KernelChoice {
  Kernel kernel;
  const char* name;
};

// ZOVI_OPM_KERNEL may ask for a narrower kernel than the processor's widest (or for one it has);
// anything else, or a kernel the processor lacks, leaves the widest.
KernelChoice ChooseKernel() {
  const KernelChoice portable = {RenderOpmLanesPortable, "portable"};
  const KernelChoice avx2 = {RenderOpmLanesAvx2, "avx2"};
  const KernelChoice avx512 = {RenderOpmLanesAvx512, "avx512"};
  const KernelChoice widest = OpmKernelHasAvx512() ? avx512 : OpmKernelHasAvx2() ? avx2 : portable;
  const char* asked = std::getenv("ZOVI_OPM_KERNEL");
  if (!asked) return widest;
  if (std::strcmp(asked, "portable") == 0) return portable;
  if (std::strcmp(asked, "avx2") == 0 && OpmKernelHasAvx2()) return avx2;
  if (std::strcmp(asked, "avx512") == 0 && OpmKernelHasAvx512()) return avx512;
  return widest;
}

// The choice, made once and constant afterwards.
const KernelChoice& Chosen() {
  static const KernelChoice choice = ChooseKernel();
  return choice;
}

bool AttenuationsSilent(const int32_t (&egAtt)[OpmLanes::kSlots][OpmLanes::kChannels]) {
  for (int k = 0; k < OpmLanes::kSlots; ++k)
    for (int c = 0; c < OpmLanes::kChannels; ++c)
      if (egAtt[k][c] < kOpmSilentAtt) return false;
  return true;
}

}  // namespace

const char* OpmKernelName() {
  return Chosen().name;
}

bool OpmLanesSilent(const OpmLanes& h) {
  // While playing, the first operator looked at is usually audible: no full scan then.
  if (!AttenuationsSilent(h.egAtt)) return false;
  for (int c = 0; c < OpmLanes::kChannels; ++c)
    if (h.noiseMask[c]) return false;
  return true;
}

bool OpmLanesSilent(const OpmLanes& h, const OpmEgSteps& steps) {
  if (!OpmLanesSilent(h)) return false;
  for (int e = 0; e < steps.count; ++e)
    if (!AttenuationsSilent(steps.egAtt[e])) return false;
  return true;
}

// Every operator outputs 0 (so M1's and C1's history fills with zeros) while the phases run on.
void RenderOpmLanesSilent(OpmLanes& h, const OpmEgSteps& steps, int32_t* left, int32_t* right,
                          int frames) {
  h.Edited();
  if (steps.count) std::memcpy(h.egAtt, steps.egAtt[steps.count - 1], sizeof h.egAtt);
  // The phases advance by each increment for the samples from its step to the next.
  int from = 0;
  for (int e = 0; e <= steps.incCount; ++e) {
    const int to = e < steps.incCount ? steps.incAt[e] : frames;
    for (int k = 0; k < OpmLanes::kSlots; ++k) {
      for (int c = 0; c < OpmLanes::kChannels; ++c) {
        const int64_t phase = h.phase[k][c] + int64_t{h.inc[k][c]} * (to - from);
        h.phase[k][c] = static_cast<int32_t>(phase & 0xFFFFF);
      }
    }
    if (e < steps.incCount) std::memcpy(h.inc, steps.inc[e], sizeof h.inc);
    from = to;
  }
  for (int c = 0; c < OpmLanes::kChannels; ++c) {
    h.fb2[c] = frames >= 2 ? 0 : h.fb1[c];
    h.fb1[c] = 0;
    h.c1Last[c] = 0;
  }
  std::fill_n(left, frames, 0);
  std::fill_n(right, frames, 0);
}

void RenderOpmLanes(OpmLanes& lanes, const OpmTables& tables, const int32_t* noise,
                    const OpmEgSteps& steps, int32_t* left, int32_t* right, int frames) {
  if (frames <= 0) return;
  // Idle stretches (all keyed off and decayed, or at TL 127) cost next to nothing.
  if (OpmLanesSilent(lanes, steps)) {
    RenderOpmLanesSilent(lanes, steps, left, right, frames);
    return;
  }
  Chosen().kernel(lanes, tables, noise, steps, left, right, frames);
}

}  // namespace zovi::sound
