// Envelope generator timing and levels, and the total level.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/sound/opm.h"
#include "opm_envelope_rule.h"
#include "opm_test_util.h"

namespace zovi::sound {
namespace {

using testing::Db;
using testing::KeyBit;
using testing::Peak;
using testing::RenderLeft;
using testing::SinePatch;
using testing::SlotReg;

constexpr double kMsPerSample = 1000.0 / kNativeRate;

// Renders one sample at a time until the operator leaves `phase`; returns the time in ms.
double MsWhile(Opm& opm, EgPhase phase, int limitMs = 20000) {
  int32_t l, r;
  int n = 0;
  while (opm.EnvelopePhase(0, 0) == phase && n < limitMs * kNativeRate / 1000) {
    opm.Render(&l, &r, 1);
    ++n;
  }
  return n * kMsPerSample;
}

// M1 of channel 0 with the given envelope registers at key code `kc`.
void EnvelopePatch(Opm& opm, int kc, int ks, int ar, int d1r, int d1l, int d2r, int rr) {
  SinePatch(opm, 0, kc, 0);
  opm.Write(SlotReg(0x80, 0, 0), static_cast<uint8_t>((ks << 6) | ar));
  opm.Write(SlotReg(0xA0, 0, 0), static_cast<uint8_t>(d1r));
  opm.Write(SlotReg(0xC0, 0, 0), static_cast<uint8_t>(d2r));
  opm.Write(SlotReg(0xE0, 0, 0), static_cast<uint8_t>((d1l << 4) | rr));
}

struct TimeCase {
  int kc, ks, rateRegister;
  double ms;  // from the chip's counter rules at 4 MHz
};

TEST(OpmEnvelope, AttackTimesFollowRateAndKeyScaling) {
  const TimeCase cases[] = {
      {0x10, 0, 15, 74.5},  // rate 30 (keycode < 8)
      {0x48, 0, 15, 55.7},  // rate 32 (keycode 18)
      {0x48, 3, 15, 3.50},  // rate 48
      {0x00, 0, 18, 27.8},  // rate 36
      {0x00, 0, 22, 6.96},  // rate 44
      {0x7C, 3, 10, 2.11},  // rate 2 * 10 + 31 = 51
  };
  for (const TimeCase& c : cases) {
    Opm opm;
    EnvelopePatch(opm, c.kc, c.ks, c.rateRegister, 0, 0, 0, 15);
    opm.Write(0x08, KeyBit(0));
    ASSERT_EQ(opm.EnvelopePhase(0, 0), EgPhase::kAttack);
    const double ms = MsWhile(opm, EgPhase::kAttack);
    EXPECT_NEAR(ms, c.ms, c.ms * 0.05) << "KC " << c.kc << " KS " << c.ks;
  }
}

TEST(OpmEnvelope, AttackRate31IsInstantWhateverTheKeyScaling) {
  for (int ks = 0; ks < 4; ++ks) {
    Opm opm;
    EnvelopePatch(opm, 0x00, ks, 31, 0, 0, 0, 15);
    opm.Write(0x08, KeyBit(0));
    EXPECT_EQ(opm.EnvelopeLevel(0, 0), 0) << ks;
  }
}

TEST(OpmEnvelope, DecayAndReleaseTimesFollowTheirRates) {
  struct Case {
    int kc, ks, d1r, d1l, d2r, rr;
    EgPhase phase;
    double ms;
  };
  const Case cases[] = {
      {0x10, 0, 31, 15, 0, 15, EgPhase::kDecay, 6.0},               // 93 dB at rate 62
      {0x10, 0, 0, 0, 20, 15, EgPhase::kSustain, 196},              // 96 dB at rate 40
      {0x48, 2, 0, 0, 24, 15, EgPhase::kSustain, 9.8},              // rate 48 + 9 = 57
      {0x10, 0, 14, 15, 0, 15, EgPhase::kDecay, 1571 * 31 / 32.0},  // rate 28 to 93 dB
  };
  for (const Case& c : cases) {
    Opm opm;
    EnvelopePatch(opm, c.kc, c.ks, 31, c.d1r, c.d1l, c.d2r, c.rr);
    opm.Write(0x08, KeyBit(0));
    ASSERT_EQ(opm.EnvelopePhase(0, 0), c.phase);
    double ms = MsWhile(opm, c.phase);
    if (c.phase == EgPhase::kSustain) {
      // Sustain never ends: measure until silence instead.
      Opm again;
      EnvelopePatch(again, c.kc, c.ks, 31, c.d1r, c.d1l, c.d2r, c.rr);
      again.Write(0x08, KeyBit(0));
      int32_t l, r;
      int n = 0;
      while (again.EnvelopeLevel(0, 0) < 1023 && n < 20 * kNativeRate) {
        again.Render(&l, &r, 1);
        ++n;
      }
      ms = n * kMsPerSample;
    }
    EXPECT_NEAR(ms, c.ms, c.ms * 0.05) << c.d1r << " " << c.d2r;
  }
  // Release: RR 11 -> rate 46, 96 dB in 65.4 ms.
  Opm opm;
  EnvelopePatch(opm, 0x10, 0, 31, 0, 0, 0, 11);
  opm.Write(0x08, KeyBit(0));
  opm.Write(0x08, 0);
  int32_t l, r;
  int n = 0;
  while (opm.EnvelopeLevel(0, 0) < 1023 && n < kNativeRate) {
    opm.Render(&l, &r, 1);
    ++n;
  }
  EXPECT_NEAR(n * kMsPerSample, 65.4, 65.4 * 0.05);
}

TEST(OpmEnvelope, FirstDecayLevel15Is93Decibels) {
  Opm opm;
  EnvelopePatch(opm, 0x10, 0, 31, 31, 15, 0, 15);
  opm.Write(0x08, KeyBit(0));
  RenderLeft(opm, kNativeRate / 10);
  EXPECT_EQ(opm.EnvelopePhase(0, 0), EgPhase::kSustain);
  EXPECT_NEAR(opm.EnvelopeLevel(0, 0) * 96.0 / 1024, 93.0, 0.01);
}

TEST(OpmEnvelope, FirstDecayLevelSteps3DecibelsOfOutput) {
  auto sustained = [](int d1l) {
    Opm opm;
    EnvelopePatch(opm, 0x48, 0, 31, 31, d1l, 0, 15);
    opm.Write(0x08, KeyBit(0));
    RenderLeft(opm, 2000);
    return Peak(RenderLeft(opm, 4000));
  };
  const double full = sustained(0);
  for (int d1l : {1, 2, 4, 7}) EXPECT_NEAR(Db(sustained(d1l) / full), -3.0 * d1l, 0.1) << d1l;
}

TEST(OpmEnvelope, TotalLevelSteps075Decibels) {
  auto peak = [](int tl) {
    Opm opm;
    SinePatch(opm, 0, 0x48, 5);
    opm.Write(SlotReg(0x60, 0, 0), static_cast<uint8_t>(tl));
    opm.Write(0x08, KeyBit(0));
    return Peak(RenderLeft(opm, 8000));
  };
  // One TL step = 32/256 of a factor 2 of amplitude (nominally 0.75 dB, exactly 0.7526 dB);
  // the exponent ROM's output is an integer, so small peaks lose their fraction.
  const double full = peak(0);
  EXPECT_EQ(full, testing::kOperatorPeak);
  for (int tl : {1, 2, 4, 8, 16}) EXPECT_NEAR(Db(peak(tl) / full), -0.75 * tl, 0.03 * tl) << tl;
  for (int tl : {24, 40, 64, 96}) EXPECT_NEAR(peak(tl), full * std::exp2(-tl / 8.0), 1.0) << tl;
  EXPECT_EQ(peak(127), 0);
}

TEST(OpmEnvelope, KeyOnAttacksFromTheCurrentLevel) {
  Opm opm;
  EnvelopePatch(opm, 0x10, 0, 15, 0, 0, 0, 10);
  opm.Write(0x08, KeyBit(0));
  RenderLeft(opm, kNativeRate / 5);  // attack done
  opm.Write(0x08, 0);
  RenderLeft(opm, kNativeRate / 20);  // partly released
  const int level = opm.EnvelopeLevel(0, 0);
  ASSERT_GT(level, 100);
  ASSERT_LT(level, 1000);
  opm.Write(0x08, KeyBit(0));
  EXPECT_EQ(opm.EnvelopeLevel(0, 0), level);
  EXPECT_EQ(opm.EnvelopePhase(0, 0), EgPhase::kAttack);
  // From a lower starting level the attack is shorter than the full 74.5 ms.
  EXPECT_LT(MsWhile(opm, EgPhase::kAttack), 70.0);
}

// Render skips the EG ticks on which no operator can step and renders across them in one
// go; the result must not depend on where a caller cuts the render. One long render against
// the same song rendered in random pieces (down to single samples), with slow and fast rates,
// key-offs and the LFO's AM and PM moving the operators.
// One operator's envelope ticked by the rules one EG tick at a time (the chip may skip
// ticks on which nothing can change; this model never does).
struct EnvelopeModel {
  int ar = 0, d1r = 0, d2r = 0, rr = 0, d1l = 0, ksv = 0;
  EgPhase phase = EgPhase::kRelease;
  int level = 1023;

  int Rate(int r) const { return r == 0 ? 0 : std::min(63, 2 * r + ksv); }
  int CurrentRate() const {
    switch (phase) {
      case EgPhase::kAttack:
        return Rate(ar);
      case EgPhase::kDecay:
        return Rate(d1r);
      case EgPhase::kSustain:
        return Rate(d2r);
      default:
        return Rate(2 * rr + 1);
    }
  }
  int SustainLevel() const { return 32 * (d1l == 15 ? 31 : d1l); }
  void EnterDecay() { phase = level >= SustainLevel() ? EgPhase::kSustain : EgPhase::kDecay; }
  void Key(bool on) {
    if (on) {
      phase = EgPhase::kAttack;
      if (Rate(ar) >= 62) {
        level = 0;
        EnterDecay();
      }
    } else {
      phase = EgPhase::kRelease;
      if (level >= 0x3F0) level = 0x3FF;
    }
  }
  void Tick(uint32_t t) {
    const int m = testing::EnvelopeStep(CurrentRate(), t);
    if (m == 0) return;
    if (phase == EgPhase::kAttack) {
      level = Rate(ar) >= 62 ? 0 : level - (m * (level + 1) + 15) / 16;
      if (level <= 0) {
        level = 0;
        EnterDecay();
      }
    } else if (level != 0x3FF) {
      level += m;
      if (phase == EgPhase::kDecay && level >= SustainLevel()) phase = EgPhase::kSustain;
      if (level >= 0x3F0) level = 0x3FF;
    }
  }
};

TEST(OpmEnvelope, LevelsFollowThePerTickRulesOnEveryTick) {
  // 32 operators with varied rates (slow ones that step on some multiples of 2^n ticks only,
  // fast ones on every tick), keyed on and off at different times, rendered in uneven
  // pieces; after each piece every level and phase must equal the tick-by-tick model's.
  Opm opm;
  EnvelopeModel model[8][4];
  uint32_t seed = 4242;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % range);
  };
  for (int ch = 0; ch < 8; ++ch) {
    const int kc = 0x10 * (ch % 8) + 4 * (ch % 3);
    opm.Write(static_cast<uint8_t>(0x28 + ch), static_cast<uint8_t>(kc));
    for (int k = 0; k < 4; ++k) {
      EnvelopeModel& e = model[ch][k];
      const int ks = next(4);
      e.ksv = (kc >> 2) >> (3 - ks);
      e.ar = (ch + k) % 4 == 0 ? 31 : 8 + next(20);
      e.d1r = next(32);
      e.d2r = next(16);
      e.rr = next(16);
      e.d1l = next(16);
      opm.Write(SlotReg(0x80, ch, k), static_cast<uint8_t>((ks << 6) | e.ar));
      opm.Write(SlotReg(0xA0, ch, k), static_cast<uint8_t>(e.d1r));
      opm.Write(SlotReg(0xC0, ch, k), static_cast<uint8_t>(e.d2r));
      opm.Write(SlotReg(0xE0, ch, k), static_cast<uint8_t>((e.d1l << 4) | e.rr));
    }
  }
  std::vector<int32_t> l(4000), r(4000);
  int frames = 0;  // rendered so far; the chip ticks before samples 0, 3, 6, ...
  for (int round = 0; round < 120; ++round) {
    const int ch = next(8);
    const int keys = next(16);
    opm.Write(0x08, static_cast<uint8_t>((keys << 3) | ch));
    for (int k = 0; k < 4; ++k) {
      const bool on = keys & (KeyBit(k) >> 3);
      if (on != (model[ch][k].phase != EgPhase::kRelease)) model[ch][k].Key(on);
    }
    const int n = 1 + (round % 3 ? next(7) : next(4000));
    opm.Render(l.data(), r.data(), n);
    for (int s = frames; s < frames + n; ++s) {
      if (s % 3 != 0) continue;
      for (auto& row : model)
        for (EnvelopeModel& e : row) e.Tick(static_cast<uint32_t>(s / 3));
    }
    frames += n;
    for (int c = 0; c < 8; ++c) {
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(opm.EnvelopeLevel(c, k), model[c][k].level) << round << " " << c << " " << k;
        ASSERT_EQ(opm.EnvelopePhase(c, k), model[c][k].phase) << round << " " << c << " " << k;
      }
    }
  }
}

// Renders the same song whole and in pieces of one to a few samples (see below).
void RenderWholeAndInPieces(bool noise) {
  auto setUp = [noise](Opm& opm) {
    opm.Write(0x18, 0xB4);
    opm.Write(0x19, 0x40);
    opm.Write(0x19, 0x90);
    opm.Write(0x1B, 0x02);
    for (int ch = 0; ch < 8; ++ch) {
      opm.Write(static_cast<uint8_t>(0x20 + ch), static_cast<uint8_t>(0xC0 | (ch << 3) | ch));
      opm.Write(static_cast<uint8_t>(0x28 + ch), static_cast<uint8_t>(0x10 + 11 * ch));
      opm.Write(static_cast<uint8_t>(0x38 + ch), static_cast<uint8_t>(0x11 * (ch % 4)));
      for (int k = 0; k < 4; ++k) {
        const int v = 3 * ch + 5 * k;
        opm.Write(SlotReg(0x40, ch, k), static_cast<uint8_t>(0x10 * (v % 8) + 1 + v % 3));
        opm.Write(SlotReg(0x60, ch, k), static_cast<uint8_t>(k == 3 ? 0 : 0x18 + v % 16));
        opm.Write(SlotReg(0x80, ch, k), static_cast<uint8_t>((v % 4) << 6 | (6 + v % 26)));
        opm.Write(SlotReg(0xA0, ch, k), static_cast<uint8_t>((v & 1) << 7 | (v % 32)));
        opm.Write(SlotReg(0xC0, ch, k), static_cast<uint8_t>(v % 20));
        opm.Write(SlotReg(0xE0, ch, k), static_cast<uint8_t>((v % 16) << 4 | (v % 16)));
      }
    }
    if (noise) {
      opm.Write(0x0F, 0x8C);
      opm.Write(SlotReg(0xA0, 7, 3), 0x84);  // C2 of channel 7 hears the LFO's AM
    }
  };
  // Key on at 0, off at 9000 (channels 0-3) and 15000 (4-7), on again at 21000.
  auto keys = [](Opm& opm, int at) {
    for (int ch = 0; ch < 8; ++ch) {
      const bool on = at == 0 || at == 21000 || (at == 9000 && ch >= 4);
      if (at == 0 || at == 9000 || at == 15000 || at == 21000)
        opm.Write(0x08, static_cast<uint8_t>((on ? 0x78 : 0) | ch));
    }
  };
  constexpr int kFrames = 30000;
  constexpr int kEvents[] = {0, 9000, 15000, 21000, kFrames};
  Opm whole, pieces;
  setUp(whole);
  setUp(pieces);
  std::vector<int32_t> l1(kFrames), r1(kFrames), l2(kFrames), r2(kFrames);
  for (int e = 0; e + 1 < 5; ++e) {
    keys(whole, kEvents[e]);
    whole.Render(&l1[kEvents[e]], &r1[kEvents[e]], kEvents[e + 1] - kEvents[e]);
  }
  uint32_t seed = 12345;
  int at = 0;
  for (int e = 0; e + 1 < 5; ++e) {
    keys(pieces, kEvents[e]);
    while (at < kEvents[e + 1]) {
      seed = seed * 1103515245u + 12345u;
      const int n = std::min(
          kEvents[e + 1] - at,
          1 + static_cast<int>((seed >> 16) % 7 == 0 ? (seed >> 8) % 300 : (seed >> 8) % 4));
      pieces.Render(&l2[at], &r2[at], n);
      at += n;
    }
  }
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(r1, r2);
  for (int ch = 0; ch < 8; ++ch) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(whole.EnvelopeLevel(ch, k), pieces.EnvelopeLevel(ch, k)) << ch << " " << k;
      EXPECT_EQ(whole.EnvelopePhase(ch, k), pieces.EnvelopePhase(ch, k)) << ch << " " << k;
    }
  }
  EXPECT_NE(Peak(l1), 0);
}

// EG ticks and LFO steps (AM and PM) inside long renders act as in renders of one to a few
// samples; with noise on, its level follows channel 7's C2 through both.
TEST(OpmEnvelope, LevelsAndOutputDoNotDependOnHowTheRenderIsCut) {
  for (const bool noise : {false, true}) {
    SCOPED_TRACE(noise ? "noise" : "no noise");
    RenderWholeAndInPieces(noise);
  }
}

}  // namespace
}  // namespace zovi::sound
