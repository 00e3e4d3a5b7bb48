// The X68000 output stage: its filters against their difference equations and stated figures,
// the paths' gains and the limit on their sum, and the choice without filters.
#include "machine/sound/output_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <iterator>
#include <numbers>
#include <random>
#include <vector>

#include "opm_test_util.h"

namespace zovi::sound {
namespace {

using testing::Db;
using testing::ToneAmplitude;

// One section as written: y = sum b[k] x[n-k] + sum a[k] y[n-1-k].
struct Section {
  // The coefficients in a are added, not subtracted, and a[0] belongs to y[n-1]. Both b and a list
  // the newest sample first. Copying coefficients from a form that has the feedback terms on the
  // left side needs their signs flipped.
  std::vector<double> b, a;
};

// The gain applies to the input first, then the sections run in series in list order, each fed by
// the one before.
struct Path {
  double gain;
  std::vector<Section> sections;
};

// The machine's analog path, literally.
const Path kFm = {4096.0 / 8168,
                  {{{1, -1}, {1 - 0x1p-10 - 0x1p-12}}, {{29.0 / 128, 29.0 / 128}, {70.0 / 128}}}};
// The {1, -1} sections block DC, since their b coefficients sum to zero. The other two pass DC at
// exactly 1 because the b sum equals 1 minus the a sum: 104/1024 against 1 - 920/1024, then
// 712/1024 against 1 - 312/1024. Changing one coefficient alone breaks that balance.
const Path kPcm = {0.988,
                   {{{1, -1}, {1 - 0x1p-5 - 0x1p-10}},
                    {{1, -1}, {1 - 0x1p-8 - 0x1p-9 - 0x1p-12}},
                    {{26.0 / 1024, 52.0 / 1024, 26.0 / 1024}, {1537.0 / 1024, -617.0 / 1024}},
                    {{356.0 / 1024, 356.0 / 1024}, {312.0 / 1024}}}};

// Evaluates the section's transfer function on the unit circle, with zk stepping through the
// powers of z^-1. At 0 Hz a {1, -1} section has a zero numerator and so gives minus infinity,
// which is why only low-passes are listed at 0 Hz.
double ResponseDb(const Section& s, double hz) {
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / 62500);
  std::complex<double> num = 0, den = 1, zk = 1;
  for (double b : s.b) num += b * zk, zk *= z1;
  // The feedback sum starts one power later than the b sum, because a[0] multiplies y[n-1].
  zk = z1;
  for (double a : s.a) den -= a * zk, zk *= z1;
  return Db(std::abs(num / den));
}

double ResponseDb(const Path& p, double hz) {
  double db = Db(p.gain);
  for (const Section& s : p.sections) db += ResponseDb(s, hz);
  return db;
}

// The path run sample by sample, as the equations read.
class Reference {
 public:
  // x_ holds the current input plus the past ones that b needs, y_ past outputs only. All start at
  // zero, so a new Reference begins from silence.
  explicit Reference(const Path& p) : path_(p), x_(p.sections.size()), y_(p.sections.size()) {
    for (size_t k = 0; k < p.sections.size(); ++k) {
      x_[k].assign(p.sections[k].b.size(), 0.0);
      y_[k].assign(p.sections[k].a.size(), 0.0);
    }
  }
  double Step(double in) {
    double v = in * path_.gain;
    for (size_t k = 0; k < path_.sections.size(); ++k) {
      const Section& s = path_.sections[k];
      // Inserting at the front and dropping the back keeps the length fixed and puts x[n] at index
      // 0, in line with b[0].
      x_[k].insert(x_[k].begin(), v);
      x_[k].pop_back();
      double y = 0;
      for (size_t j = 0; j < s.b.size(); ++j) y += s.b[j] * x_[k][j];
      for (size_t j = 0; j < s.a.size(); ++j) y += s.a[j] * y_[k][j];
      // Stored only after the sums above, so that y_[k][0] was still y[n-1] when a[0] read it.
      y_[k].insert(y_[k].begin(), y);
      y_[k].pop_back();
      v = y;
    }
    return v;
  }

 private:
  // Held by reference, so the Path must outlive the object; kFm and kPcm do.
  const Path& path_;
  std::vector<std::vector<double>> x_, y_;
};

TEST(OutputStage, SectionsMeetTheirStatedCornersAndLowPassesKeepDc) {
  struct Case {
    const Path& path;
    size_t section;
    double hz, db, tolerance;
  };
  const Case cases[] = {
      {kFm, 0, 12, -3.0, 0.1},      {kFm, 1, 4000, -1.7, 0.05},  {kFm, 1, 8000, -4.9, 0.05},
      {kFm, 1, 16000, -11.3, 0.05}, {kFm, 1, 0, 0.0, 1e-9},      {kPcm, 0, 321, -3.0, 0.1},
      {kPcm, 1, 61, -3.0, 0.05},    {kPcm, 2, 4000, -4.2, 0.05}, {kPcm, 2, 8000, -15.0, 0.05},
      {kPcm, 2, 0, 0.0, 1e-9},      {kPcm, 3, 8000, -2.1, 0.05}, {kPcm, 3, 0, 0.0, 1e-9},
  };
  // Case::path is a reference, so comparing addresses tells which path a failing case belongs to.
  for (const Case& c : cases)
    EXPECT_NEAR(ResponseDb(c.path.sections[c.section], c.hz), c.db, c.tolerance)
        << (&c.path == &kFm ? "FM" : "PCM") << " section " << c.section << " at " << c.hz;
}

// Every input starts as zeros, so a test fills just the paths and sides it wants to hear.
struct Block {
  std::vector<int32_t> fmL, fmR, pcmL, pcmR;
  explicit Block(size_t n) : fmL(n), fmR(n), pcmL(n), pcmR(n) {}
};

struct Output {
  std::vector<float> left, right;
};

// Feeds the input in pieces of at most 1024 frames, e.g. 2000 as 1024 + 976. The stage keeps its
// filter memory between pieces and between calls. The default scale maps 32768 to 1.0.
Output Through(OutputStage& stage, const Block& in, float scale = 1.0f / 32768) {
  const size_t n = in.fmL.size();
  Output out{std::vector<float>(n), std::vector<float>(n)};
  for (size_t i = 0; i < n; i += 1024) {
    const int frames = static_cast<int>(std::min<size_t>(1024, n - i));
    stage.Process(in.fmL.data() + i, in.fmR.data() + i, in.pcmL.data() + i, in.pcmR.data() + i,
                  out.left.data() + i, out.right.data() + i, frames, scale);
  }
  return out;
}

TEST(OutputStage, FollowsTheDifferenceEquationsHoweverTheBlocksAreCut) {
  std::mt19937 rng(5113);
  // Reference has no limiter, so the input stays moderate: the gains alone give at most about 8024
  // + 15808 = 23832 of 32768.
  std::uniform_int_distribution<int32_t> level(-16000, 16000);
  const size_t n = 20000;
  Block in(n);
  for (size_t i = 0; i < n; ++i) {
    in.fmL[i] = level(rng);
    in.fmR[i] = level(rng) / 3;
    in.pcmL[i] = i % 700 < 350 ? level(rng) : 0;  // bursts and silences
    in.pcmR[i] = level(rng);
  }
  OutputStage stage;
  // One Reference per path and side, since each carries its own history.
  Reference fmL(kFm), fmR(kFm), pcmL(kPcm), pcmR(kPcm);
  std::vector<float> left(n), right(n);
  std::uniform_int_distribution<int> cut(1, 1024);
  for (size_t i = 0; i < n;) {
    const int frames = static_cast<int>(std::min<size_t>(cut(rng), n - i));
    stage.Process(&in.fmL[i], &in.fmR[i], &in.pcmL[i], &in.pcmR[i], &left[i], &right[i], frames,
                  1.0f / 32768);
    i += frames;
  }
  // The tolerance of 1e-6 is about 0.03 of a 16-bit step, room for float rounding but not for a
  // wrong coefficient.
  for (size_t i = 0; i < n; ++i) {
    const double l = (fmL.Step(in.fmL[i]) + pcmL.Step(in.pcmL[i])) / 32768;
    const double r = (fmR.Step(in.fmR[i]) + pcmR.Step(in.pcmR[i])) / 32768;
    ASSERT_NEAR(left[i], l, 1e-6) << i;
    ASSERT_NEAR(right[i], r, 1e-6) << i;
  }
}

// Where the filters' memory never decays away, cutting the blocks anywhere (single frames,
// around every multiple of four and of the stages' inner stretches) changes no bit of the
// output.
TEST(OutputStage, BlockCutsChangeNoBitOfTheOutput) {
  std::mt19937 rng(977);
  std::uniform_int_distribution<int32_t> level(-30000, 30000);
  const size_t n = 6000;
  Block in(n);
  for (size_t i = 0; i < n; ++i)
    in.fmL[i] = level(rng), in.fmR[i] = level(rng), in.pcmL[i] = level(rng),
    in.pcmR[i] = level(rng);
  OutputStage whole;
  const Output expected = Through(whole, in, 1.5f / 32768);  // some of it limited
  // The cuts add up to 1863 frames, so 6000 frames take three full rounds and part of a fourth,
  // and the odd total moves each cut to a new alignment every round.
  const int cuts[] = {1, 2, 3, 4, 5, 7, 63, 64, 65, 66, 67, 127, 128, 129, 130, 1, 1, 1000};
  OutputStage cut;
  Output got{std::vector<float>(n), std::vector<float>(n)};
  for (size_t i = 0, k = 0; i < n; ++k) {
    const int frames = static_cast<int>(std::min<size_t>(cuts[k % std::size(cuts)], n - i));
    cut.Process(&in.fmL[i], &in.fmR[i], &in.pcmL[i], &in.pcmR[i], &got.left[i], &got.right[i],
                frames, 1.5f / 32768);
    i += frames;
  }
  for (size_t i = 0; i < n; ++i) {
    // Comparing bit patterns also tells 0.0 from -0.0, which a float comparison treats as equal.
    ASSERT_EQ(std::bit_cast<uint32_t>(got.left[i]), std::bit_cast<uint32_t>(expected.left[i])) << i;
    ASSERT_EQ(std::bit_cast<uint32_t>(got.right[i]), std::bit_cast<uint32_t>(expected.right[i]))
        << i;
  }
}

// A path's response at `hz` in dB: a sine into the path's left input alone, measured on the
// left output (over the input's level) once the filters have settled.
double MeasuredDb(OutputFilter filter, bool fm, double hz) {
  // Half a second to settle, then one second measured. The slowest pole, 1 - 2^-10 - 2^-12 in the
  // FM path, has a time constant of about 819 frames, so some 38 of them pass before measuring
  // begins.
  const size_t settle = 31250, measure = 62500;
  Block in(settle + measure);
  std::vector<int32_t>& x = fm ? in.fmL : in.pcmL;
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<int32_t>(
        std::lround(8000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 62500)));
  OutputStage stage;
  stage.SetFilter(filter);
  const Output out = Through(stage, in);
  // The right inputs are all zero, so any leak from left to right shows up here as a nonzero
  // amplitude.
  EXPECT_EQ(ToneAmplitude(out.right, hz), 0.0);
  const std::vector<float> y(out.left.begin() + settle, out.left.end());
  const std::vector<int32_t> input(x.begin() + settle, x.end());
  // The factor 32768 undoes the default scale of Through, leaving output level over input level.
  return Db(32768 * ToneAmplitude(y, hz) / ToneAmplitude(input, hz));
}

TEST(OutputStage, EachPathsResponseIsItsGainTimesItsSections) {
  for (double hz : {12.0, 61.0, 321.0, 1000.0, 4000.0, 8000.0, 16000.0}) {
    EXPECT_NEAR(MeasuredDb(OutputFilter::kX68000, true, hz), ResponseDb(kFm, hz), 0.02) << hz;
    EXPECT_NEAR(MeasuredDb(OutputFilter::kX68000, false, hz), ResponseDb(kPcm, hz), 0.02) << hz;
  }
  // The FM against 1 kHz, as heard: the top octaves fall, the bass stays.
  const double fm1k = MeasuredDb(OutputFilter::kX68000, true, 1000);
  // These drops are about 0.1 dB smaller than the section's own figures (-1.7 at 4 kHz), because
  // the low-pass already takes about 0.1 dB at 1 kHz.
  EXPECT_NEAR(MeasuredDb(OutputFilter::kX68000, true, 4000) - fm1k, -1.6, 0.1);
  EXPECT_NEAR(MeasuredDb(OutputFilter::kX68000, true, 8000) - fm1k, -4.8, 0.1);
  EXPECT_NEAR(MeasuredDb(OutputFilter::kX68000, true, 16000) - fm1k, -11.2, 0.1);
  EXPECT_NEAR(MeasuredDb(OutputFilter::kX68000, true, 100) - fm1k, 0.0, 0.1);
}

TEST(OutputStage, WithoutFiltersOnlyTheGainsApply) {
  for (double hz : {12.0, 321.0, 8000.0, 16000.0}) {
    EXPECT_NEAR(MeasuredDb(OutputFilter::kNone, true, hz), Db(4096.0 / 8168), 0.01) << hz;
    EXPECT_NEAR(MeasuredDb(OutputFilter::kNone, false, hz), Db(0.988), 0.01) << hz;
  }
  // Sample by sample: each input times its path's gain, the paths added.
  Block in(3000);
  std::mt19937 rng(7);
  // At this range the sum reaches at most about 29790 of 32768, so the limiter stays out of the
  // comparison.
  std::uniform_int_distribution<int32_t> level(-20000, 20000);
  for (size_t i = 0; i < 3000; ++i)
    in.fmL[i] = level(rng), in.fmR[i] = level(rng), in.pcmL[i] = level(rng), in.pcmR[i] = 0;
  OutputStage stage;
  stage.SetFilter(OutputFilter::kNone);
  EXPECT_EQ(stage.Filter(), OutputFilter::kNone);
  const Output out = Through(stage, in);
  for (size_t i = 0; i < 3000; ++i) {
    ASSERT_FLOAT_EQ(out.left[i], (in.fmL[i] * 4096.0 / 8168 + in.pcmL[i] * 0.988) / 32768) << i;
    ASSERT_FLOAT_EQ(out.right[i], in.fmR[i] * 4096.0 / 8168 / 32768) << i;
  }
}

TEST(OutputStage, OnlyTheScaledSumIsLimited) {
  struct Case {
    int32_t fm, pcm;
    float scale, left;
  };
  const float s = 1.0f / 32768;
  // In the third case the PCM alone would be 49400, past full scale, but the FM brings the sum to
  // about 29341, or 0.895. Limiting each path before adding would give a different result. At 16
  // times the scale, 8168 becomes 4096 * 16 / 32768 = 2.0 and is cut to 1.0.
  const Case cases[] = {
      {0, 50000, s, 1.0f},    // PCM alone past full scale
      {0, -50000, s, -1.0f},  //
      {-40000, 50000, s, static_cast<float>((-40000 * 4096.0 / 8168 + 50000 * 0.988) / 32768)},
      {8168, 0, 4 * s, 0.5f},   // 4096 of 32 768, times 4
      {8168, 0, 16 * s, 1.0f},  // the listener's gain first
      {-8168, 0, 16 * s, -1.0f},
  };
  for (const Case& c : cases) {
    Block in(4);
    for (int i = 0; i < 4; ++i) in.fmL[i] = c.fm, in.pcmL[i] = c.pcm;
    OutputStage stage;
    stage.SetFilter(OutputFilter::kNone);
    EXPECT_FLOAT_EQ(Through(stage, in, c.scale).left[3], c.left) << c.fm << " " << c.pcm;
  }
  // Filtered, the limit holds too: a full-scale square on the PCM rings past it.
  Block in(4000);
  // After its gain the square is only about 32604, under full scale. The high-passes let each
  // level sag towards zero, so the next jump of twice that size overshoots and reaches the
  // limiter.
  for (size_t i = 0; i < 4000; ++i) in.pcmL[i] = (i / 200) % 2 ? -33000 : 33000;
  OutputStage stage;
  const Output out = Through(stage, in);
  EXPECT_EQ(*std::max_element(out.left.begin(), out.left.end()), 1.0f);
  EXPECT_EQ(*std::min_element(out.left.begin(), out.left.end()), -1.0f);
}

TEST(OutputStage, SilenceDecaysToExactZerosWithoutSubnormals) {
  Block loud(2000), quiet(1024);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> level(-30000, 30000);
  for (size_t i = 0; i < 2000; ++i)
    loud.fmL[i] = level(rng), loud.fmR[i] = level(rng), loud.pcmL[i] = level(rng),
    loud.pcmR[i] = level(rng);
  OutputStage stage;
  Through(stage, loud);
  Output out;
  // An unflushed decay from 1.0 at the slowest pole would drop below the smallest normal float
  // after roughly 71500 frames. The 614400 frames here run far past that point, so the subnormal
  // range would be crossed if nothing stopped it.
  for (int block = 0; block < 600; ++block) {  // about 10 s
    out = Through(stage, quiet);
    for (size_t i = 0; i < 1024; ++i)
      ASSERT_TRUE(std::fpclassify(out.left[i]) != FP_SUBNORMAL &&
                  std::fpclassify(out.right[i]) != FP_SUBNORMAL)
          << block;
  }
  EXPECT_EQ(out.left, std::vector<float>(1024, 0.0f));
  EXPECT_EQ(out.right, std::vector<float>(1024, 0.0f));
}

TEST(OutputStage, ChangingTheFilterStartsFromSilence) {
  Block step(2000);
  for (size_t i = 0; i < 2000; ++i) step.fmL[i] = 10000;
  OutputStage stage;
  Through(stage, step);
  // This selects the filter that a new stage already runs, so even an unchanged choice has to
  // clear the memory. With memory kept, the FM high-pass would have mostly settled on the constant
  // 10000 and the second run would lack the initial jump.
  stage.SetFilter(OutputFilter::kX68000);
  const Output again = Through(stage, step);
  OutputStage fresh;
  EXPECT_EQ(again.left, Through(fresh, step).left);
}

TEST(OutputStage, FiltersAreNamedX68000AndNone) {
  EXPECT_EQ(OutputFilterNamed("x68000"), OutputFilter::kX68000);
  EXPECT_EQ(OutputFilterNamed("none"), OutputFilter::kNone);
  // Names match exactly: case counts and a trailing space is not trimmed. Anything else yields an
  // empty result.
  for (const char* bad : {"", "X68000", "x68k", "none "})
    EXPECT_FALSE(OutputFilterNamed(bad)) << bad;
}

}  // namespace
}  // namespace zovi::sound
