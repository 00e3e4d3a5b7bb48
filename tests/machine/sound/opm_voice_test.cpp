// Algorithms, feedback, pan, LFO, noise and timers of the OPM.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "machine/sound/opm.h"
#include "opm_test_util.h"

namespace zovi::sound {
namespace {

using testing::Cents;
using testing::Db;
using testing::KeyBit;
using testing::kOperatorPeak;
using testing::MeasureFrequency;
using testing::Peak;
using testing::RenderLeft;
using testing::RenderStereo;
using testing::SilenceChannel;
using testing::SinePatch;
using testing::SlotReg;
using testing::ToneAmplitude;

constexpr uint8_t kAllKeys = 0x78;

TEST(OpmAlgorithm, OnlyCarriersReachTheOutput) {
  // Carriers by CON, in slot order M1, M2, C1, C2.
  const bool carrier[8][4] = {
      {false, false, false, true}, {false, false, false, true}, {false, false, false, true},
      {false, false, false, true}, {false, false, true, true},  {false, true, true, true},
      {false, true, true, true},   {true, true, true, true},
  };
  for (int con = 0; con < 8; ++con) {
    for (int k = 0; k < 4; ++k) {
      Opm opm;
      SinePatch(opm, 0, 0x48, 5, 1, 0, 0, k);
      opm.Write(0x20, static_cast<uint8_t>(0xC0 | con));
      opm.Write(0x08, kAllKeys);
      const int32_t peak = Peak(RenderLeft(opm, 4000));
      if (carrier[con][k]) {
        EXPECT_EQ(peak, kOperatorPeak) << "CON " << con << " slot " << k;
      } else {
        EXPECT_EQ(peak, 0) << "CON " << con << " slot " << k;
      }
    }
  }
}

// Algorithm 4: M1 -> C1 and M2 -> C2, output C1 + C2. A carrier at f with a modulator at 3f
// shows sidebands at f +- 3f (2f and 4f) only when the modulator sounds.
TEST(OpmAlgorithm, Algorithm4ModulatorAddsSidebandsToItsCarrier) {
  auto render = [](int modulatorTl, int carrierSlot, int modulatorSlot) {
    Opm opm;
    SilenceChannel(opm, 0);
    opm.Write(0x20, 0xC4);
    opm.Write(0x28, 0x48);
    opm.Write(SlotReg(0x40, 0, carrierSlot), 0x01);
    opm.Write(SlotReg(0x60, 0, carrierSlot), 0x00);
    opm.Write(SlotReg(0x40, 0, modulatorSlot), 0x03);
    opm.Write(SlotReg(0x60, 0, modulatorSlot), static_cast<uint8_t>(modulatorTl));
    opm.Write(0x08, kAllKeys);
    return RenderLeft(opm, 32768);
  };
  const double f = MeasureFrequency(render(127, 2, 0));
  for (auto [carrier, modulator] : {std::pair{2, 0}, std::pair{3, 1}}) {
    const auto plain = render(127, carrier, modulator);
    const auto fm = render(24, carrier, modulator);
    const double ref = ToneAmplitude(plain, f);
    EXPECT_LT(Db(ToneAmplitude(plain, 2 * f) / ref), -60);
    EXPECT_LT(Db(ToneAmplitude(plain, 4 * f) / ref), -60);
    EXPECT_GT(Db(ToneAmplitude(fm, 2 * f) / ref), -30) << carrier;
    EXPECT_GT(Db(ToneAmplitude(fm, 4 * f) / ref), -30) << carrier;
  }
  // M1 does not reach C2 in algorithm 4: C2 stays a pure sine.
  const auto cross = render(24, 3, 0);
  EXPECT_LT(Db(ToneAmplitude(cross, 4 * f) / ToneAmplitude(cross, f)), -60);
}

TEST(OpmAlgorithm, FeedbackAddsHarmonicsToM1) {
  auto render = [](int fb) {
    Opm opm;
    SinePatch(opm, 0, 0x48, 5);
    opm.Write(0x20, static_cast<uint8_t>(0xC7 | (fb << 3)));
    opm.Write(0x08, KeyBit(0));
    return RenderLeft(opm, 32768);
  };
  const auto pure = render(0);
  const double f = MeasureFrequency(pure);
  EXPECT_LT(Db(ToneAmplitude(pure, 2 * f) / ToneAmplitude(pure, f)), -60);
  double previous = -200;
  for (int fb : {3, 5, 6}) {
    const auto x = render(fb);
    const double h2 = Db(ToneAmplitude(x, 2 * f) / ToneAmplitude(x, f));
    EXPECT_GT(h2, previous) << fb;
    previous = h2;
  }
  EXPECT_GT(previous, -20);
}

// The operators' last outputs, which feedback and the delayed connections read, start from 0
// after a reset as on a new chip.
TEST(OpmAlgorithm, ResetForgetsTheOperatorsLastOutputs) {
  auto play = [](Opm& opm) {
    for (int k = 0; k < 4; ++k) {
      opm.Write(SlotReg(0x40, 0, k), static_cast<uint8_t>(k + 1));
      opm.Write(SlotReg(0x60, 0, k), static_cast<uint8_t>(k == 3 ? 0 : 0x18));
      opm.Write(SlotReg(0x80, 0, k), 0x1F);
    }
    opm.Write(0x20, 0xF8);  // algorithm 0, FB 7
    opm.Write(0x28, 0x4A);
    opm.Write(0x08, kAllKeys);
    return RenderLeft(opm, 3000);
  };
  Opm fresh, used;
  const auto first = play(fresh);
  play(used);
  used.Reset();
  EXPECT_EQ(play(used), first);
  EXPECT_GT(Peak(first), 1000);
}

TEST(OpmOutput, PanBitsSelectTheSides) {
  struct Case {
    uint8_t rl;
    bool left, right;
  };
  for (const Case& c : {Case{0x00, false, false}, Case{0x40, true, false}, Case{0x80, false, true},
                        Case{0xC0, true, true}}) {
    Opm opm;
    SinePatch(opm, 0, 0x48, 5);
    opm.Write(0x20, static_cast<uint8_t>(c.rl | 0x07));
    opm.Write(0x08, KeyBit(0));
    const auto s = RenderStereo(opm, 2000);
    EXPECT_EQ(Peak(s.left) > 0, c.left) << int(c.rl);
    EXPECT_EQ(Peak(s.right) > 0, c.right) << int(c.rl);
  }
}

TEST(OpmOutput, ChannelSumSaturatesAt16Bits) {
  Opm opm;
  for (int ch = 0; ch < 8; ++ch) {
    SinePatch(opm, ch, 0x48, 5);
    opm.Write(0x08, static_cast<uint8_t>(KeyBit(0) | ch));
  }
  // Saturated to -32768..32767, which the DAC puts out as -32768..32704.
  const auto x = RenderLeft(opm, 4000);
  EXPECT_EQ(*std::max_element(x.begin(), x.end()), OpmDac(32767));
  EXPECT_EQ(*std::min_element(x.begin(), x.end()), -32768);
}

// A square-wave AM LFO (AMD 127, AMS 3) on a high tone: loud half, silent half.
std::vector<int32_t> SquareAm(int lfrq, int ams, int frames) {
  Opm opm;
  SinePatch(opm, 0, 0x7E, 5);
  opm.Write(SlotReg(0xA0, 0, 0), 0x80);  // AMS-EN
  opm.Write(0x38, static_cast<uint8_t>(ams));
  opm.Write(0x1B, 0x01);
  opm.Write(0x19, 0x7F);
  opm.Write(0x18, static_cast<uint8_t>(lfrq));
  opm.Write(0x08, KeyBit(0));
  return RenderLeft(opm, frames);
}

// Mean distance between the starts of the loud halves of the square AM.
double LfoPeriodSamples(const std::vector<int32_t>& x) {
  std::vector<size_t> starts;
  size_t quiet = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) < 100) {
      ++quiet;
    } else {
      if (std::abs(x[i]) > 1000 && quiet > 200) starts.push_back(i);
      if (std::abs(x[i]) > 1000) quiet = 0;
    }
  }
  if (starts.size() < 2) return 0;
  return static_cast<double>(starts.back() - starts.front()) / (starts.size() - 1);
}

TEST(OpmLfo, PeriodFollowsLfrq) {
  struct Case {
    int lfrq;
    double hz;  // at 4 MHz
  };
  for (const Case c : {Case{0xFF, 59.13}, Case{0xF0, 30.52}, Case{0xC8, 5.722}}) {
    const int frames = static_cast<int>(kNativeRate / c.hz * 6.5);
    const double period = LfoPeriodSamples(SquareAm(c.lfrq, 3, frames));
    EXPECT_NEAR(kNativeRate / period, c.hz, c.hz * 0.01) << c.lfrq;
  }
}

TEST(OpmLfo, AmplitudeModulationDepthFollowsAms) {
  // am = (255 * 127) >> 7 = 253 EG steps, shifted by AMS - 1.
  for (int ams : {1, 2}) {
    const auto x = SquareAm(0xFF, ams, 3 * 1057);
    // Steps 0-127 attenuated, 128-255 at full level: compare the two halves' peaks.
    const double quiet = Peak(x, 100, 500), loud = Peak(x, 600, 1000);
    EXPECT_NEAR(Db(quiet / loud), -253 * (1 << (ams - 1)) * 96.0 / 1024, 0.3) << ams;
  }
}

TEST(OpmLfo, AmsEnableBitSelectsTheOperators) {
  Opm opm;
  SinePatch(opm, 0, 0x7E, 5);
  opm.Write(0x38, 0x03);
  opm.Write(0x1B, 0x01);
  opm.Write(0x19, 0x7F);
  opm.Write(0x18, 0xFF);
  opm.Write(0x08, KeyBit(0));
  // Without AMS-EN the square AM leaves the operator at full level.
  EXPECT_EQ(Peak(RenderLeft(opm, 500), 100, 500), kOperatorPeak);
}

TEST(OpmLfo, PitchModulationFollowsPmdAndPms) {
  // Square PM at PMD 127: +126 >> (6 - PMS) units for the first half period.
  auto render = [](int pms) {
    Opm opm;
    SinePatch(opm, 0, 0x4A, 0);
    opm.Write(0x38, static_cast<uint8_t>(pms << 4));
    opm.Write(0x1B, 0x01);
    opm.Write(0x19, 0xFF);
    opm.Write(0x18, 0x90);  // period 131072 samples
    opm.Write(0x08, KeyBit(0));
    return MeasureFrequency(RenderLeft(opm, 60000), 100);
  };
  const double f0 = render(0);
  // The chip's fnum table sits within 3 cents of the ideal curve.
  EXPECT_NEAR(Cents(render(5), f0), 63 * 100.0 / 64, 3.0);
  EXPECT_NEAR(Cents(render(3), f0), 15 * 100.0 / 64, 3.0);
  EXPECT_NEAR(Cents(render(7), f0), 126 * 4 * 100.0 / 64, 3.0);
}

TEST(OpmLfo, ResetBitHoldsThePhase) {
  Opm opm;
  opm.Write(0x18, 0xFF);
  RenderLeft(opm, 500);
  EXPECT_GT(opm.LfoStep(), 0);
  opm.Write(0x01, 0x02);
  RenderLeft(opm, 500);
  EXPECT_EQ(opm.LfoStep(), 0);
  opm.Write(0x01, 0x00);
  RenderLeft(opm, 500);
  EXPECT_GT(opm.LfoStep(), 0);
}

TEST(OpmLfo, RunsOnUnchangedWhileNoChannelHearsIt) {
  // `unheard`: no channel has AMS or PMS. `heard`: the same, but the silent channel 7 hears
  // the LFO. Both LFOs must stay in step, and so must the noise waveform's random sequence,
  // which channel 0 then makes audible.
  auto setUp = [](Opm& opm, bool heardByChannel7) {
    SinePatch(opm, 0, 0x4A, 0);
    opm.Write(0x18, 0xF3);  // a step every 4.6 samples
    opm.Write(0x1B, 0x03);  // noise waveform
    opm.Write(0x19, 0x7F);
    opm.Write(0x19, 0xFF);
    if (heardByChannel7) opm.Write(0x3F, 0x71);
    opm.Write(0x08, KeyBit(0));
  };
  Opm unheard, heard;
  setUp(unheard, false);
  setUp(heard, true);
  uint32_t seed = 777;
  for (int round = 0; round < 40; ++round) {
    seed = seed * 1103515245u + 12345u;
    const int n = 1 + static_cast<int>((seed >> 8) % (round % 2 ? 7 : 2000));
    EXPECT_EQ(RenderLeft(unheard, n), RenderLeft(heard, n)) << round;
    ASSERT_EQ(unheard.LfoStep(), heard.LfoStep()) << round;
  }
  for (Opm* opm : {&unheard, &heard}) {
    opm->Write(0x38, 0x73);
    opm->Write(SlotReg(0xA0, 0, 0), 0x80);
  }
  const auto a = RenderLeft(unheard, 20000), b = RenderLeft(heard, 20000);
  EXPECT_EQ(a, b);
  EXPECT_GT(Peak(a), 1000);
}

// Channel 7 with its C2 as the only carrier, and a sine on channel 0.
void NoiseSetup(Opm& opm) {
  SinePatch(opm, 0, 0x48, 5);
  SinePatch(opm, 7, 0x48, 5, 1, 0, 0, 3);
  opm.Write(0x20, 0x47);  // channel 0 left only
  opm.Write(0x27, 0x87);  // channel 7 right only
  opm.Write(0x08, KeyBit(0));
  opm.Write(0x08, static_cast<uint8_t>(KeyBit(3) | 7));
}

TEST(OpmNoise, ReplacesChannel7C2Only) {
  Opm tone, noisy;
  NoiseSetup(tone);
  NoiseSetup(noisy);
  noisy.Write(0x0F, 0x80);
  const auto a = RenderStereo(tone, 20000), b = RenderStereo(noisy, 20000);
  EXPECT_EQ(a.left, b.left);  // channel 0 untouched
  EXPECT_NE(a.right, b.right);
  // Noise at TL 0: +-2 (1023 - 0), through the DAC, and nothing else.
  const std::set<int32_t> values(b.right.begin(), b.right.end());
  EXPECT_EQ(values, (std::set<int32_t>{OpmDac(-2046), OpmDac(2046)}));
}

TEST(OpmNoise, ClockFollowsNfrq) {
  // Noise clock phiM / (32 (32 - NFRQ)): a value lasts a multiple of 16 (32 - NFRQ) / 32 samples.
  for (auto [nfrq, hold] : {std::pair{0, 16}, std::pair{16, 8}, std::pair{28, 2}}) {
    Opm opm;
    NoiseSetup(opm);
    opm.Write(0x0F, static_cast<uint8_t>(0x80 | nfrq));
    const auto x = RenderStereo(opm, 40000).right;
    size_t run = 1, changes = 0;
    for (size_t i = 1; i < x.size(); ++i) {
      if (x[i] == x[i - 1]) {
        ++run;
      } else {
        if (changes > 0) {
          EXPECT_EQ(run % hold, 0u) << nfrq << " at " << i;
        }
        run = 1;
        ++changes;
      }
    }
    // A maximal-length sequence changes its output bit on about half of its clocks.
    const double clocks = 40000.0 / hold;
    EXPECT_NEAR(changes / clocks, 0.5, 0.05) << nfrq;
  }
}

TEST(OpmNoise, LevelIsLinearInTheAttenuation) {
  Opm opm;
  NoiseSetup(opm);
  opm.Write(SlotReg(0x60, 7, 3), 0x10);  // TL 16 = 128 EG steps
  opm.Write(0x0F, 0x9F);
  EXPECT_EQ(Peak(RenderStereo(opm, 2000).right), -OpmDac(-2 * (1023 - 128)));
}

TEST(OpmTimers, TimerBOverflowsEvery1024x256MinusNbClocks) {
  for (int nb : {0, 180, 200, 255}) {
    Opm opm;
    opm.Write(0x12, static_cast<uint8_t>(nb));
    opm.Write(0x14, 0x0A);  // IRQEN B, LOAD B
    // 1024 (256 - NB) / 4 MHz seconds = 16 (256 - NB) samples.
    const int period =
        static_cast<int>(std::lround(1024.0 * (256 - nb) / kOpmClockHz * kNativeRate));
    EXPECT_EQ(opm.TimerBSamples(), period);
    RenderLeft(opm, period - 1);
    EXPECT_EQ(opm.Status() & 0x02, 0) << nb;
    RenderLeft(opm, 1);
    EXPECT_EQ(opm.Status() & 0x02, 0x02) << nb;
    opm.Write(0x14, 0x2A);  // reset the flag, keep running
    EXPECT_EQ(opm.Status() & 0x02, 0);
    RenderLeft(opm, period - 1);
    EXPECT_EQ(opm.Status() & 0x02, 0) << nb;
    RenderLeft(opm, 1);
    EXPECT_EQ(opm.Status() & 0x02, 0x02) << nb;
  }
}

TEST(OpmTimers, TimerAAndTheEnableBits) {
  Opm opm;
  opm.Write(0x10, 0xFA);  // NA = 1000 -> 24 samples
  opm.Write(0x11, 0x00);
  opm.Write(0x14, 0x01);  // running, flag disabled
  RenderLeft(opm, 100);
  EXPECT_EQ(opm.Status(), 0);
  opm.Write(0x14, 0x05);
  EXPECT_EQ(opm.TimerASamples(), 24);
  RenderLeft(opm, 24);
  EXPECT_EQ(opm.Status(), 0x01);
  opm.Write(0x14, 0x10);  // reset A and stop
  RenderLeft(opm, 100);
  EXPECT_EQ(opm.Status(), 0);
  EXPECT_EQ(opm.SamplesUntilTimerB(), 0);
}

TEST(OpmTimers, CsmKeysEveryOperatorOnTimerA) {
  Opm opm;
  SinePatch(opm, 2, 0x48, 5);
  opm.Write(0x10, 0xFF);
  opm.Write(0x14, 0x81);
  EXPECT_EQ(opm.EnvelopePhase(2, 0), EgPhase::kRelease);
  RenderLeft(opm, opm.TimerASamples());
  EXPECT_NE(opm.EnvelopePhase(2, 0), EgPhase::kRelease);
  RenderLeft(opm, 1);
  EXPECT_EQ(opm.EnvelopePhase(2, 0), EgPhase::kRelease);
}

// The EG and LFO lane helpers' AVX2 build and their portable build keep every level, phase,
// increment and output sample equal through a session of random writes and renders.
TEST(OpmLanes, Avx2AndPortableLaneHelpersAgree) {
  if (!OpmKernelHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  Opm vector, portable;
  portable.UseAvx2LaneHelpers(false);
  std::mt19937 rng(2024);
  std::vector<int32_t> l1(300), r1(300), l2(300), r2(300);
  for (int round = 0; round < 3000; ++round) {
    for (int w = 0, writes = static_cast<int>(rng() % 4); w < writes; ++w) {
      // Mostly operator and channel registers, the LFO's and the key register.
      static constexpr uint8_t kRegs[] = {0x08, 0x0F, 0x18, 0x19, 0x1B, 0x20, 0x28,
                                          0x30, 0x38, 0x60, 0x80, 0xA0, 0xC0, 0xE0};
      const uint8_t base = kRegs[rng() % std::size(kRegs)];
      const uint8_t reg = static_cast<uint8_t>(base >= 0x60   ? base + rng() % 32
                                               : base >= 0x20 ? base + rng() % 8
                                                              : base);
      const uint8_t value =
          static_cast<uint8_t>(base == 0x08 ? (rng() & 0x78) | (rng() % 8) : rng());
      vector.Write(reg, value);
      portable.Write(reg, value);
    }
    const int frames = 1 + static_cast<int>(rng() % 300);
    vector.Render(l1.data(), r1.data(), frames);
    portable.Render(l2.data(), r2.data(), frames);
    ASSERT_EQ(l1, l2) << "round " << round;
    ASSERT_EQ(r1, r2) << "round " << round;
    for (int ch = 0; ch < 8; ++ch) {
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(vector.EnvelopeLevel(ch, k), portable.EnvelopeLevel(ch, k)) << round;
        ASSERT_EQ(vector.EnvelopePhase(ch, k), portable.EnvelopePhase(ch, k)) << round;
        ASSERT_EQ(vector.PhaseIncrement(ch, k), portable.PhaseIncrement(ch, k)) << round;
      }
    }
  }
}

}  // namespace
}  // namespace zovi::sound
