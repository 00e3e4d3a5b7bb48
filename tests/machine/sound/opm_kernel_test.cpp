// The vector and portable operator loops compute the same integers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>

#include "machine/sound/opm_lanes.h"
#include "machine/sound/opm_tables.h"

namespace zovi::sound {
namespace {

// Lanes in a random state: phases, increments, attenuations, the operators' history, feedback,
// an algorithm's routing with random carriers, and pans.
OpmLanes RandomLanes(std::mt19937& rng) {
  auto mask = [&] { return (rng() & 1) ? -1 : 0; };
  auto output = [&] { return static_cast<int32_t>(rng() % 16337) - 8168; };
  OpmLanes a;
  std::memset(&a, 0, sizeof a);
  for (int c = 0; c < 8; ++c) {
    SetOpmAlgorithm(a, c, static_cast<int>(rng() % 8));
    for (int k = 0; k < 4; ++k) {
      a.phase[k][c] = static_cast<int32_t>(rng() & 0xFFFFF);
      a.inc[k][c] = static_cast<int32_t>(rng() & 0xFFFFF);
      a.egAtt[k][c] = static_cast<int32_t>((rng() % 1024) << 2) * (rng() % 3 != 0);
      a.outMask[k][c] = mask();  // any carriers
    }
    a.fb1[c] = output();
    a.fb2[c] = output();
    a.c1Last[c] = output();
    const int fb = static_cast<int>(rng() % 8);
    a.fbShift[c] = fb ? 10 - fb : 0;
    a.fbMask[c] = fb ? -1 : 0;
    a.panL[c] = mask();
    a.panR[c] = mask();
  }
  a.noiseMask[7] = mask();
  return a;
}

using KernelFn = void (*)(OpmLanes&, const OpmTables&, const int32_t*, const OpmEgSteps&, int32_t*,
                          int32_t*, int);
struct NamedKernel {
  const char* name;
  KernelFn render;
  bool available;
};
const NamedKernel kKernels[] = {
    {"portable", RenderOpmLanesPortable, true},
    {"AVX2", RenderOpmLanesAvx2, OpmKernelHasAvx2()},
    {"AVX-512", RenderOpmLanesAvx512, OpmKernelHasAvx512()},
    {"AVX-512 without VBMI", RenderOpmLanesAvx512Bw, OpmKernelHasAvx512()}};
// Both forms of the AVX-512 kernel.
const NamedKernel kAvx512Kernels[] = {kKernels[2], kKernels[3]};

// The chip's state in two lanes is the same: every field but the AVX-512 kernel's carry.
bool SameChipState(const OpmLanes& a, const OpmLanes& b) {
  return std::memcmp(&a, &b, offsetof(OpmLanes, carry)) == 0;
}

// Random noise values for a call.
void RandomNoise(std::mt19937& rng, int32_t (&noise)[64]) {
  for (int32_t& n : noise) n = static_cast<int32_t>(rng() % 4093) - 2046;
}

// Renders `frames` samples from `a` with the portable kernel and from `b` with `kernel`: both
// sides' outputs and the lanes' end states are the same, bit for bit.
::testing::AssertionResult AgreesWithPortable(KernelFn kernel, OpmLanes& a, OpmLanes& b,
                                              const int32_t* noise, const OpmEgSteps& steps,
                                              int frames) {
  int32_t l1[64], r1[64], l2[64], r2[64];
  RenderOpmLanesPortable(a, OpmTables::Get(), noise, steps, l1, r1, frames);
  kernel(b, OpmTables::Get(), noise, steps, l2, r2, frames);
  if (std::memcmp(l1, l2, frames * sizeof l1[0]) != 0)
    return ::testing::AssertionFailure() << "left differs";
  if (std::memcmp(r1, r2, frames * sizeof r1[0]) != 0)
    return ::testing::AssertionFailure() << "right differs";
  if (!SameChipState(a, b)) return ::testing::AssertionFailure() << "state differs";
  return ::testing::AssertionSuccess();
}

TEST(OpmKernel, Avx2AndPortableAgreeOnRandomStates) {
  if (!OpmKernelHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; ++round) {
    OpmLanes a = RandomLanes(rng);
    OpmLanes b = a;
    int32_t noise[64];
    RandomNoise(rng, noise);
    ASSERT_TRUE(AgreesWithPortable(RenderOpmLanesAvx2, a, b, noise, kNoOpmEgSteps, 64)) << round;
  }
}

// Random lane states as the AVX2 comparison uses, for the AVX-512 kernel: noise on and off,
// feedback, routing and pans at random, outputs and final state compared bit for bit.
TEST(OpmKernel, Avx512AndPortableAgreeOnRandomStates) {
  if (!OpmKernelHasAvx512()) GTEST_SKIP() << "no AVX-512 here";
  for (const NamedKernel& kernel : kAvx512Kernels) {
    std::mt19937 rng(54321);
    for (int round = 0; round < 400; ++round) {
      OpmLanes a = RandomLanes(rng);
      OpmLanes b = a;
      const int frames = 1 + round % 64;  // every length, both the four-sample and the tail path
      int32_t noise[64];
      RandomNoise(rng, noise);
      ASSERT_TRUE(AgreesWithPortable(kernel.render, a, b, noise, kNoOpmEgSteps, frames))
          << kernel.name << " " << round;
    }
  }
}

// The state the AVX-512 kernel stores back (phases, M1's feedback history) carries a voice
// from one call to the next like the portable kernel's, for the call lengths the chip renders
// (pieces of ~43 samples, slivers of 1-3 between register writes, whole chunks), with noise
// standing in for C2 on any set of channels.
TEST(OpmKernel, Avx512AndPortableAgreeOverCallSequences) {
  if (!OpmKernelHasAvx512()) GTEST_SKIP() << "no AVX-512 here";
  static constexpr int kLengths[] = {43, 3, 1, 2, 43, 64, 4, 5, 8, 9, 12, 16, 17, 42, 3, 63};
  for (const NamedKernel& kernel : kAvx512Kernels) {
    std::mt19937 rng(777);
    for (int round = 0; round < 60; ++round) {
      OpmLanes a = RandomLanes(rng);
      for (int32_t& noise : a.noiseMask) noise = (rng() % 3 == 0) ? -1 : 0;
      OpmLanes b = a;
      for (const int frames : kLengths) {
        int32_t noise[64];
        RandomNoise(rng, noise);
        ASSERT_TRUE(AgreesWithPortable(kernel.render, a, b, noise, kNoOpmEgSteps, frames))
            << kernel.name << " " << round << " " << frames;
      }
    }
  }
}

// The ways the chip changes the lanes between two calls (each followed by Edited()), or none,
// when the AVX-512 kernel goes on from the pipeline its last call left.
struct LaneChange {
  const char* name;
  void (*apply)(OpmLanes&, std::mt19937&);
};
const LaneChange kLaneChanges[] = {
    {"none", [](OpmLanes&, std::mt19937&) {}},
    {"phase", [](OpmLanes& l, std::mt19937& rng) { l.phase[rng() % 4][rng() % 8] = 0; }},
    {"increment",
     [](OpmLanes& l, std::mt19937& rng) {
       l.inc[rng() % 4][rng() % 8] = static_cast<int32_t>(rng() & 0xFFFFF);
     }},
    {"attenuation",
     [](OpmLanes& l, std::mt19937& rng) {
       l.egAtt[rng() % 4][rng() % 8] = static_cast<int32_t>((rng() % 1024) << 2);
     }},
    {"feedback history",
     [](OpmLanes& l, std::mt19937& rng) {
       const int c = static_cast<int>(rng() % 8);
       l.fb1[c] = l.fb2[c] = l.c1Last[c] = static_cast<int32_t>(rng() % 16337) - 8168;
     }},
    {"feedback",
     [](OpmLanes& l, std::mt19937& rng) {
       const int c = static_cast<int>(rng() % 8), fb = static_cast<int>(rng() % 8);
       l.fbShift[c] = fb ? 10 - fb : 0;
       l.fbMask[c] = fb ? -1 : 0;
     }},
    {"algorithm",
     [](OpmLanes& l, std::mt19937& rng) {
       SetOpmAlgorithm(l, static_cast<int>(rng() % 8), static_cast<int>(rng() % 8));
     }},
    {"carriers", [](OpmLanes& l, std::mt19937& rng) { l.outMask[rng() % 4][rng() % 8] ^= -1; }},
    {"pan", [](OpmLanes& l, std::mt19937& rng) { l.panR[rng() % 8] ^= -1; }},
    {"noise", [](OpmLanes& l, std::mt19937&) { l.noiseMask[7] ^= -1; }},
};

// Sample positions from `first` on, `gap` to `gap + spread - 1` apart, below `frames`, at most
// `max`; now and then the last one on the call's last sample. Returns how many.
int RandomPositions(std::mt19937& rng, int first, int gap, int spread, int frames, int max,
                    int* at) {
  int count = 0;
  for (int s = first; s < frames && count < max; s += gap + static_cast<int>(rng() % spread))
    at[count++] = s;
  if (count && count < max && rng() % 3 == 0 && frames - 1 - at[count - 1] >= gap)
    at[count++] = frames - 1;
  return count;
}

// Random steps within `frames`: attenuations from `first` on, at least `gap` apart (EG ticks
// come every third sample, LFO steps between them), and increments from `firstInc` on, at least
// four apart (LFO steps), many of them on the sample of an attenuation step.
OpmEgSteps RandomSteps(std::mt19937& rng, int first, int gap, int firstInc, int frames) {
  OpmEgSteps steps;
  steps.count = RandomPositions(rng, first, gap, 4, frames, OpmEgSteps::kMax, steps.at);
  for (int e = 0; e < steps.count; ++e)
    for (auto& row : steps.egAtt[e])
      for (int32_t& att : row) att = static_cast<int32_t>((rng() % 1024) << 2);
  steps.incCount = RandomPositions(rng, firstInc, 4, 4, frames, OpmEgSteps::kMaxInc, steps.incAt);
  for (int e = 0; e < steps.incCount; ++e)
    for (auto& row : steps.inc[e])
      for (int32_t& inc : row) inc = static_cast<int32_t>(rng() & 0xFFFFF);
  return steps;
}

// Steps that can start on any of the first samples of a call.
OpmEgSteps RandomSteps(std::mt19937& rng, int frames) {
  const int first = 1 + static_cast<int>(rng() % 4), firstInc = 1 + static_cast<int>(rng() % 4);
  OpmEgSteps steps = RandomSteps(rng, first, 1 + static_cast<int>(rng() % 3), firstInc, frames);
  if (rng() % 3 == 0) steps.count = 0;     // increments alone
  if (rng() % 3 == 0) steps.incCount = 0;  // attenuations alone
  return steps;
}

// A call of the AVX-512 kernel goes on from the pipeline its last call left while the lanes are
// as that call left them, and starts afresh after every kind of change to them, after a call of
// another kernel on the same lanes and when an attenuation or increment step falls on sample 1
// or 2 (which the carried steps ran without): the sound and the end state stay the portable
// kernel's throughout.
TEST(OpmKernel, Avx512GoesOnFromItsLastCallOnlyWhileTheLanesAreAsItLeftThem) {
  if (!OpmKernelHasAvx512()) GTEST_SKIP() << "no AVX-512 here";
  for (const NamedKernel& kernel : kAvx512Kernels) {
    std::mt19937 rng(31337);
    int resumed = 0;
    for (int round = 0; round < 40; ++round) {
      OpmLanes a = RandomLanes(rng);
      OpmLanes b = a;
      for (int call = 0; call < 40; ++call) {
        const LaneChange& change = kLaneChanges[rng() % 2 ? 0 : 1 + rng() % 9];
        change.apply(b, rng);
        if (change.apply != kLaneChanges[0].apply) b.Edited();
        std::memcpy(&a, &b, offsetof(OpmLanes, carry));
        const int frames = 1 + static_cast<int>(rng() % 64);
        const OpmEgSteps steps = rng() % 3 ? kNoOpmEgSteps : RandomSteps(rng, frames);
        int32_t noise[64];
        RandomNoise(rng, noise);
        const bool other = rng() % 8 == 0;  // the portable kernel on b, as on a
        if (b.carry.valid && !other && (steps.count == 0 || steps.at[0] >= 3) &&
            (steps.incCount == 0 || steps.incAt[0] >= 3))
          ++resumed;
        ASSERT_TRUE(AgreesWithPortable(other ? RenderOpmLanesPortable : kernel.render, a, b, noise,
                                       steps, frames))
            << kernel.name << " " << round << " " << call << " after " << change.name;
      }
    }
    EXPECT_GT(resumed, 400) << kernel.name;  // the carried path was taken
  }
}

// One call and the same samples in several calls give the same sound and end state: each
// kernel carries M1's and C1's last outputs (which the delayed connections read) from call to
// call.
TEST(OpmKernel, SplitCallsSoundLikeOneCall) {
  static constexpr int kSplit[] = {1, 2, 3, 5, 53};  // 64 samples
  std::mt19937 rng(4242);
  for (const NamedKernel& kernel : kKernels) {
    if (!kernel.available) continue;
    for (int round = 0; round < 50; ++round) {
      OpmLanes whole = RandomLanes(rng);
      OpmLanes split = whole;
      int32_t noise[64], l1[64], r1[64], l2[64], r2[64];
      RandomNoise(rng, noise);
      kernel.render(whole, OpmTables::Get(), noise, kNoOpmEgSteps, l1, r1, 64);
      int at = 0;
      for (const int n : kSplit) {
        kernel.render(split, OpmTables::Get(), noise + at, kNoOpmEgSteps, l2 + at, r2 + at, n);
        at += n;
      }
      ASSERT_EQ(std::memcmp(l1, l2, sizeof l1), 0) << kernel.name << " " << round;
      ASSERT_EQ(std::memcmp(r1, r2, sizeof r1), 0) << kernel.name << " " << round;
      ASSERT_TRUE(SameChipState(whole, split)) << kernel.name << " " << round;
    }
  }
}

// Steps inside a call (attenuations that change on a given sample, as EG ticks and the LFO's AM
// do, and increments, as its PM does) reach every operator on that sample in each kernel as in
// the portable one, on random states, step positions and call lengths, noise on and off, with
// attenuation steps as tight as every third sample or every sample, increment steps every
// fourth, on the same samples or others, on the first samples and the last; the lanes end with
// the last steps' values.
TEST(OpmKernel, KernelsTakeAttenuationAndIncrementStepsOnTheirSample) {
  std::mt19937 rng(2718);
  for (const NamedKernel& kernel : kKernels) {
    if (!kernel.available) continue;
    for (int round = 0; round < 600; ++round) {
      OpmLanes a = RandomLanes(rng);
      for (int32_t& noise : a.noiseMask) noise = (rng() % 4 == 0) ? -1 : 0;
      OpmLanes b = a;
      const int frames = 1 + round % 64;
      const int gap = round & 1 ? 3 : 1 + static_cast<int>(rng() % 3);
      const OpmEgSteps steps = RandomSteps(rng, 1 + static_cast<int>(rng() % 2), gap,
                                           1 + static_cast<int>(rng() % 4), frames);
      int32_t noise[64];
      RandomNoise(rng, noise);
      ASSERT_TRUE(AgreesWithPortable(kernel.render, a, b, noise, steps, frames))
          << kernel.name << " " << round;
    }
  }
}

// In the portable kernel a step at sample j is the same as ending the call before j and
// starting the next with the step's attenuations, increments or both.
TEST(OpmKernel, AStepIsACallBoundaryWithNewAttenuationsOrIncrements) {
  struct Case {
    const char* name;
    bool attenuations, increments;
  };
  static constexpr Case kCases[] = {
      {"attenuations", true, false}, {"increments", false, true}, {"both", true, true}};
  std::mt19937 rng(1618);
  for (const Case& c : kCases) {
    for (int round = 0; round < 100; ++round) {
      OpmLanes whole = RandomLanes(rng);
      OpmLanes split = whole;
      const int j = 1 + static_cast<int>(rng() % 63);
      OpmEgSteps steps;
      steps.count = c.attenuations;
      steps.at[0] = j;
      for (auto& row : steps.egAtt[0])
        for (int32_t& att : row) att = static_cast<int32_t>((rng() % 1024) << 2);
      steps.incCount = c.increments;
      steps.incAt[0] = j;
      for (auto& row : steps.inc[0])
        for (int32_t& inc : row) inc = static_cast<int32_t>(rng() & 0xFFFFF);
      int32_t noise[64], l1[64], r1[64], l2[64], r2[64];
      RandomNoise(rng, noise);
      RenderOpmLanesPortable(whole, OpmTables::Get(), noise, steps, l1, r1, 64);
      RenderOpmLanesPortable(split, OpmTables::Get(), noise, kNoOpmEgSteps, l2, r2, j);
      if (c.attenuations) std::memcpy(split.egAtt, steps.egAtt[0], sizeof split.egAtt);
      if (c.increments) std::memcpy(split.inc, steps.inc[0], sizeof split.inc);
      RenderOpmLanesPortable(split, OpmTables::Get(), noise + j, kNoOpmEgSteps, l2 + j, r2 + j,
                             64 - j);
      ASSERT_EQ(std::memcmp(l1, l2, sizeof l1), 0) << c.name << " " << round;
      ASSERT_EQ(std::memcmp(r1, r2, sizeof r1), 0) << c.name << " " << round;
      ASSERT_TRUE(SameChipState(whole, split)) << c.name << " " << round;
    }
  }
}

// The DAC's output for every 16-bit sum: the smallest shift s (0..6) that brings it into
// -512..511, shifted back.
TEST(OpmKernel, DacKeepsTheTenMostSignificantBitsOfEverySum) {
  for (int v = -32768; v <= 32767; ++v) {
    int s = 0;
    while ((v >> s) < -512 || (v >> s) > 511) ++s;
    ASSERT_LE(s, 6) << v;
    ASSERT_EQ(OpmDac(v), (v >> s) * (1 << s)) << v;
  }
  EXPECT_EQ(OpmDac(511), 511);
  EXPECT_EQ(OpmDac(513), 512);
  EXPECT_EQ(OpmDac(-513), -514);
  EXPECT_EQ(OpmDac(8168), 8160);
  EXPECT_EQ(OpmDac(32767), 32704);
  EXPECT_EQ(OpmDac(-32768), -32768);
}

// A chip whose every operator is attenuated past audibility is not run through a kernel; the
// short cut must leave the same outputs (zeros), phases, increments and operator history as the
// kernel, with increment steps inside the call too.
TEST(OpmKernel, SilentLanesShortCutMatchesThePortableKernel) {
  std::mt19937 rng(999);
  for (int round = 0; round < 200; ++round) {
    OpmLanes a;
    std::memset(&a, 0, sizeof a);
    for (int c = 0; c < 8; ++c) {
      for (int k = 0; k < 4; ++k) {
        a.phase[k][c] = static_cast<int32_t>(rng() & 0xFFFFF);
        a.inc[k][c] = static_cast<int32_t>(rng() & 0xFFFFF);
        a.egAtt[k][c] = kOpmSilentAtt + static_cast<int32_t>(rng() % 192) * 4;
        a.outMask[k][c] = -1;  // every operator a carrier: any non-zero output would show
      }
      a.fb1[c] = static_cast<int32_t>(rng() % 16337) - 8168;
      a.fb2[c] = static_cast<int32_t>(rng() % 16337) - 8168;
      a.c1Last[c] = static_cast<int32_t>(rng() % 16337) - 8168;
      const int fb = static_cast<int>(rng() % 8);
      a.fbShift[c] = fb ? 10 - fb : 0;
      a.fbMask[c] = fb ? -1 : 0;
      a.panL[c] = a.panR[c] = -1;
    }
    ASSERT_TRUE(OpmLanesSilent(a));
    OpmLanes b = a;
    const int frames = 1 + round % 64;
    const int32_t noise[64] = {};
    OpmEgSteps steps;
    if (round & 1) {
      steps = RandomSteps(rng, 1, 3, 1 + static_cast<int>(rng() % 4), frames);
      for (int e = 0; e < steps.count; ++e)
        for (auto& row : steps.egAtt[e])
          for (int32_t& att : row) att = kOpmSilentAtt + static_cast<int32_t>(rng() % 192) * 4;
    }
    ASSERT_TRUE(OpmLanesSilent(a, steps));
    ASSERT_TRUE(AgreesWithPortable(RenderOpmLanes, a, b, noise, steps, frames)) << round;
  }
  // One step louder, or noise on, and the kernel must run.
  OpmLanes a;
  std::memset(&a, 0, sizeof a);
  for (auto& row : a.egAtt)
    for (int32_t& att : row) att = kOpmSilentAtt;
  a.egAtt[2][5] = kOpmSilentAtt - 4;
  EXPECT_FALSE(OpmLanesSilent(a));
  a.egAtt[2][5] = kOpmSilentAtt;
  a.noiseMask[7] = -1;
  EXPECT_FALSE(OpmLanesSilent(a));
}

// The vector kernel reads EXP as a product of two small tables; it must equal the ROM at every
// one of the 256 entries.
TEST(OpmKernel, ExponentFactorsReproduceTheRom) {
  const OpmTables& t = OpmTables::Get();
  for (int f = 0; f < 256; ++f) {
    const uint32_t product = uint32_t{t.expHigh[f >> 5]} * t.expLow[f & 31];
    EXPECT_EQ(static_cast<int32_t>(((product >> 16) + 8) >> 4), t.exp[f]) << f;
    EXPECT_EQ(t.expHigh[(f >> 5) + 8], t.expHigh[f >> 5]);  // repeats over the index bits above
  }
}

// The AVX-512 kernel's truncated factor form of EXP (no rounding step) must also give every
// one of the 256 entries.
TEST(OpmKernel, TruncatedExponentFactorsReproduceTheRom) {
  const OpmTables& t = OpmTables::Get();
  for (int f = 0; f < 256; ++f) {
    const uint32_t product = uint32_t{kOpmExpFactorHigh[f >> 5]} * kOpmExpFactorLow[f & 31];
    EXPECT_EQ(static_cast<int32_t>(product >> 20), t.exp[f]) << f;
    // The kernel keeps the high half of the product with its low four bits cleared.
    EXPECT_EQ(static_cast<int32_t>(((product >> 16) & ~15u) >> 4), t.exp[f]) << f;
  }
}

}  // namespace
}  // namespace zovi::sound
