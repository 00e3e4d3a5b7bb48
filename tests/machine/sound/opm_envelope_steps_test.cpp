// The envelope's step pattern at every rate, read from the levels an operator takes tick by
// tick while it decays.
#include <gtest/gtest.h>

#include "machine/sound/opm.h"
#include "opm_envelope_rule.h"
#include "opm_test_util.h"

namespace zovi::sound {
namespace {

using testing::EnvelopeStep;
using testing::KeyBit;
using testing::SlotReg;

// M1 of channel 0 decaying at effective rate `rate` (2..63) towards 93 dB: D1R = rate / 2 and
// KS 3, so the key scaling adds the keycode, 0 or 1 (KC 00h or 04h).
void DecayAt(Opm& opm, int rate) {
  testing::SinePatch(opm, 0, (rate & 1) ? 0x04 : 0x00, 0);
  opm.Write(SlotReg(0x80, 0, 0), 0xDF);  // KS 3, AR 31: at level 0 from the key-on
  opm.Write(SlotReg(0xA0, 0, 0), static_cast<uint8_t>(rate / 2));
  opm.Write(SlotReg(0xE0, 0, 0), 0xFF);  // D1L 15, RR 15
  opm.Write(0x08, KeyBit(0));
}

TEST(OpmEnvelopeSteps, EveryRateStepsByItsRowOfTheStepTables) {
  for (int rate = 2; rate < 64; ++rate) {
    Opm opm;
    DecayAt(opm, rate);
    ASSERT_EQ(opm.EnvelopeLevel(0, 0), 0) << rate;
    ASSERT_EQ(opm.EnvelopePhase(0, 0), EgPhase::kDecay) << rate;
    // Eight steps of the row (twice over for the rates that step on every tick); the chip's
    // EG tick T comes before samples 3T, 3T + 1 and 3T + 2.
    const uint32_t ticks = rate < 48 ? 8u << (11 - rate / 4) : 16u;
    int32_t l[3], r[3];
    int level = 0;
    for (uint32_t t = 0; t < ticks; ++t) {
      opm.Render(l, r, 3);
      const int now = opm.EnvelopeLevel(0, 0);
      ASSERT_EQ(now - level, EnvelopeStep(rate, t)) << "rate " << rate << " tick " << t;
      level = now;
    }
    EXPECT_EQ(opm.EnvelopePhase(0, 0), EgPhase::kDecay) << rate;
  }
}

TEST(OpmEnvelopeSteps, RateZeroHoldsTheLevel) {
  Opm opm;
  DecayAt(opm, 0);  // D1R 0
  int32_t l[300], r[300];
  opm.Render(l, r, 300);
  EXPECT_EQ(opm.EnvelopeLevel(0, 0), 0);
}

}  // namespace
}  // namespace zovi::sound
