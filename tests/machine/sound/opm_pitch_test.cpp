// Pitch of the OPM's phase generator, measured from rendered output.
#include <gtest/gtest.h>

#include "machine/sound/opm.h"
#include "machine/sound/opm_tables.h"
#include "opm_test_util.h"

namespace zovi::sound {
namespace {

using testing::Cents;
using testing::KeyBit;
using testing::MeasureFrequency;
using testing::RenderLeft;
using testing::SinePatch;

double ToneHz(int kc, int kf, int mul = 1, int dt1 = 0, int dt2 = 0, int seconds = 1) {
  Opm opm;
  SinePatch(opm, 0, kc, kf, mul, dt1, dt2);
  opm.Write(0x08, KeyBit(0));
  return MeasureFrequency(RenderLeft(opm, kNativeRate * seconds));
}

// Increment -> Hz at 4 MHz: inc * 62 500 / 2^20.
double IncHz(double inc) {
  return inc * kNativeRate / 1048576.0;
}

struct PitchCase {
  int kc, kf;
  double hz;
};

TEST(OpmPitch, SinePatchMatchesKeyCodeAndFractionWithinOneCent) {
  const PitchCase cases[] = {
      {0x00, 5, 19.43},                     // o0 D#
      {0x3C, 5, 261.55},                    // o4 C
      {0x48, 5, 439.88},                    // o4 A
      {0x58, 5, 879.77},                    // o5 A
      {0x7E, 5, 4695.9},                    // o8 D
      {0x4A, 0, 439.94 * 4.0 / 3.579545},   // the design point, scaled to 4 MHz
      {0x3E, 63, IncHz((2593 << 3) >> 2)},  // top of the fnum range
      {0x40, 32, IncHz((1337 << 4) >> 2)},  // segment base, s = 0, j = 2
  };
  for (const PitchCase& c : cases) {
    const double f = ToneHz(c.kc, c.kf, 1, 0, 0, c.hz < 100 ? 4 : 1);
    EXPECT_NEAR(Cents(f, c.hz), 0.0, 1.0) << "KC " << c.kc << " KF " << c.kf << ": " << f;
  }
}

TEST(OpmPitch, UnusedNoteCodesActAsTheNextCode) {
  // Codes 3, 7, 11 act as 4, 8, 12; 15 is code 0 of the next octave.
  EXPECT_NEAR(Cents(ToneHz(0x43, 0), ToneHz(0x44, 0)), 0.0, 0.1);
  EXPECT_NEAR(Cents(ToneHz(0x47, 0), ToneHz(0x48, 0)), 0.0, 0.1);
  EXPECT_NEAR(Cents(ToneHz(0x4B, 0), ToneHz(0x4C, 0)), 0.0, 0.1);
  EXPECT_NEAR(Cents(ToneHz(0x4F, 0), ToneHz(0x50, 0)), 0.0, 0.1);
}

TEST(OpmPitch, MultiplierZeroHalvesAndOthersMultiply) {
  const double f1 = ToneHz(0x48, 5, 1);
  EXPECT_NEAR(Cents(ToneHz(0x48, 5, 0), f1 / 2), 0.0, 1.0);
  EXPECT_NEAR(Cents(ToneHz(0x48, 5, 3), f1 * 3), 0.0, 1.0);
  EXPECT_NEAR(Cents(ToneHz(0x48, 5, 15), f1 * 15), 0.0, 1.0);
}

TEST(OpmPitch, Dt1ShiftsByTableStepsBeforeTheMultiplier) {
  // DT1 = 3 at keycode 31 adds 22 steps of 0.0596 Hz; DT1 = 7 subtracts them.
  const double step = IncHz(1);
  const double f0 = ToneHz(0x7E, 5, 1, 0);
  EXPECT_NEAR(ToneHz(0x7E, 5, 1, 3) - f0, 22 * step, 0.05);
  EXPECT_NEAR(ToneHz(0x7E, 5, 1, 7) - f0, -22 * step, 0.05);
  // Keycode 10 (KC 28h), DT1 = 2: 3 steps, times MUL 2.
  const double g0 = ToneHz(0x28, 0, 2, 0, 0, 2);
  EXPECT_NEAR(ToneHz(0x28, 0, 2, 2, 0, 2) - g0, 2 * 3 * step, 0.05);
  // DT1 4 is no detune.
  EXPECT_NEAR(ToneHz(0x7E, 5, 1, 4), f0, 0.01);
}

TEST(OpmPitch, Dt2RaisesBy600And781And950Cents) {
  // 384, 500 and 608 units; the chip's fnum table sits within 2 cents of the ideal curve.
  const double f0 = ToneHz(0x4A, 0);
  EXPECT_NEAR(Cents(ToneHz(0x4A, 0, 1, 0, 1), f0), 600.0, 2.0);
  EXPECT_NEAR(Cents(ToneHz(0x4A, 0, 1, 0, 2), f0), 781.25, 2.0);
  EXPECT_NEAR(Cents(ToneHz(0x4A, 0, 1, 0, 3), f0), 950.0, 2.0);
  // Exactly: KC 4Ah + 500 units is octave 5, s = 3, k = 52 -> fnum 1613 + (23 >> 1 >> 1).
  EXPECT_NEAR(Cents(ToneHz(0x4A, 0, 1, 0, 2), IncHz((1618 << 5) >> 2)), 0.0, 1.0);
}

TEST(OpmPitch, Dt2IsLimitedAtTheTopOfOctaveSeven) {
  // KC 7Eh + DT2 3 would pass octave 7: the key is held at its top.
  const double top = IncHz((OpmFnum(11, 63) << 7) >> 2);
  EXPECT_NEAR(Cents(ToneHz(0x7E, 5, 1, 0, 3), top), 0.0, 1.0);
}

TEST(OpmPitch, FnumTableRowsAndDt1TableMatchTheChip) {
  EXPECT_EQ(OpmFnum(0, 5), 1304);
  EXPECT_EQ(OpmFnum(9, 5), 2194);
  EXPECT_EQ(OpmFnum(6, 5), 1845);
  EXPECT_EQ(OpmFnum(11, 5), 2462);
  EXPECT_EQ(OpmFnum(0, 0), 1299);
  EXPECT_EQ(OpmFnum(11, 63), 2593);
  // The plain formula round(1299 * 2^((64 s + k) / 768)) stays within 3 of the table.
  for (int s = 0; s < 12; ++s)
    for (int k = 0; k < 64; ++k)
      EXPECT_NEAR(OpmFnum(s, k), std::round(1299 * std::exp2((64 * s + k) / 768.0)), 3)
          << s << " " << k;
  const int dt1[4][3] = {{0, 1, 2}, {1, 3, 4}, {4, 8, 11}, {8, 16, 22}};
  const int keycodes[4] = {0, 10, 20, 31};
  for (int i = 0; i < 4; ++i)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(OpmDt1Offset(keycodes[i], d), dt1[i][d - 1]);
}

TEST(OpmPitch, SineAndExponentRomsMatchTheirFormulas) {
  const OpmTables& t = OpmTables::Get();
  EXPECT_EQ(t.logsin[0], 0x859);
  EXPECT_EQ(t.logsin[128], 0x07F);
  EXPECT_EQ(t.logsin[255], 0);
  EXPECT_EQ(t.exp[0], 0x7FA);
  EXPECT_EQ(t.exp[255], 0x400);
}

TEST(OpmPitch, KeyOnRestartsThePhaseAtZero) {
  Opm opm;
  SinePatch(opm, 0, 0x48, 5);
  opm.Write(0x08, KeyBit(0));
  RenderLeft(opm, 777);
  opm.Write(0x08, 0);
  RenderLeft(opm, 10);
  opm.Write(0x08, KeyBit(0));
  // Restarted phase: the first samples are the start of a rising sine.
  const auto x = RenderLeft(opm, 4);
  EXPECT_GE(x[0], 0);
  EXPECT_LT(x[0], x[1]);
  EXPECT_LT(x[1], x[2]);
}

}  // namespace
}  // namespace zovi::sound
