#include "machine/sound/output_stage.h"

#include <cstring>

namespace zovi::sound {

namespace {

// Four lanes, FM left, FM right, PCM left, PCM right: each path's chain is run on both sides
// at once, and the FM lanes pass the PCM's extra sections through unchanged (see the
// sections below). One AVX2 register in the AVX2 build, two SSE registers in the baseline
// build; the loader picks the build once, by the processor. (Vectors are moved with memcpy and
// never passed to or returned from a function, whose ABI would differ between the builds.)
// Double precision keeps the slow poles (12 Hz, 61 Hz) exact enough at 16 bits and out of the
// subnormal range over a block.
using D4 = double __attribute__((vector_size(32)));
using D2 = double __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using F4 = float __attribute__((vector_size(16)));
using F2 = float __attribute__((vector_size(8)));
#define ZOVI_STAGE_CLONES __attribute__((target_clones("avx2", "default")))

// The sections in the form of their equations, one coefficient per lane (FM left, FM right,
// PCM left, PCM right). An FM lane passes sections 2 and 3 through unchanged: its terms there
// are multiplied by 0 and its input by 1, which is exact.
//   1  y = x - x1 + p1 y1                            FM: DC block; PCM: high-pass at 321 Hz
//   2  y = x - m2 x1 + p2 y1                         PCM: high-pass at 61 Hz
//   3  y = k3 (x + m3 (2 x1 + x2)) + q1 y1 + q2 y2   PCM: the second-order low-pass
//   4  y = k4 (x + x1) + p4 y1                       FM: its low-pass; PCM: the first-order one
constexpr double kFmDcPole = 1 - 0x1p-10 - 0x1p-12;
constexpr double kPcmHighPole = 1 - 0x1p-5 - 0x1p-10;          // 321 Hz
constexpr double kPcmLowPole = 1 - 0x1p-8 - 0x1p-9 - 0x1p-12;  // 61 Hz
constexpr double kP1[4] = {kFmDcPole, kFmDcPole, kPcmHighPole, kPcmHighPole};
constexpr double kM2[4] = {0, 0, 1, 1};
constexpr double kP2[4] = {0, 0, kPcmLowPole, kPcmLowPole};
constexpr double kK3[4] = {1, 1, 26.0 / 1024, 26.0 / 1024};
constexpr double kM3[4] = {0, 0, 1, 1};
constexpr double kQ1[4] = {0, 0, 1537.0 / 1024, 1537.0 / 1024};
constexpr double kQ2[4] = {0, 0, -617.0 / 1024, -617.0 / 1024};
constexpr double kK4[4] = {29.0 / 128, 29.0 / 128, 356.0 / 1024, 356.0 / 1024};
constexpr double kP4[4] = {70.0 / 128, 70.0 / 128, 312.0 / 1024, 312.0 / 1024};
constexpr double kPathGain[4] = {kFmPathGain, kFmPathGain, kPcmPathGain, kPcmPathGain};

// Filter memory below this (on the 16-bit scale, far below any output step) is cleared after
// each block, so that silence decays to exact zeros and never into subnormal numbers, which
// cost the processor a hundred times more; over one block even the fastest pole (70/128) takes
// 1e-30 no further down than 1e-298, still a normal double.
constexpr double kFlushBelow = 1e-30;

#define ZOVI_STAGE_INLINE inline __attribute__((always_inline))

ZOVI_STAGE_INLINE void Load(D4& v, const double (&c)[4]) {
  std::memcpy(&v, c, sizeof v);
}

// A section's memory back into the stage's state, flushed to zero where it has decayed away.
ZOVI_STAGE_INLINE void Keep(const D4& memory, double (&c)[4]) {
  const D4 v = (memory < kFlushBelow && memory > -kFlushBelow) ? D4{} : memory;
  std::memcpy(c, &v, sizeof v);
}

// The limit, branch-free on every lane.
template <typename V>
ZOVI_STAGE_INLINE void Limit(V& v) {
  v = v < -1.0 ? -1.0 : v;
  v = 1.0 < v ? 1.0 : v;
}

// One block's way through the sections: their coefficients and memory, the inputs and the
// outputs.
struct Chain {
  const int32_t *fmL, *fmR, *pcmL, *pcmR;
  float *outL, *outR;
  int frames;
  double scale;
  D4 gain, p1, m2, p2, k3, m3, q1, q2, k4, p4;
  // The memory, in the order of OutputStage's state.
  D4 x1a, y1a, x1b, y1b, x1d, y1d, x1c, x2c, y1c, y2c;
  D4 a, b, c;  // the latest outputs of sections 1-3, waiting for the next section

  ZOVI_STAGE_INLINE void Start(double (*state)[4]) {
    Load(gain, kPathGain);
    Load(p1, kP1), Load(m2, kM2), Load(p2, kP2), Load(k3, kK3), Load(m3, kM3);
    Load(q1, kQ1), Load(q2, kQ2), Load(k4, kK4), Load(p4, kP4);
    Load(x1a, state[0]), Load(y1a, state[1]), Load(x1b, state[2]), Load(y1b, state[3]);
    Load(x1d, state[4]), Load(y1d, state[5]), Load(x1c, state[6]), Load(x2c, state[7]);
    Load(y1c, state[8]), Load(y2c, state[9]);
  }
  ZOVI_STAGE_INLINE void Finish(double (*state)[4]) const {
    Keep(x1a, state[0]), Keep(y1a, state[1]), Keep(x1b, state[2]), Keep(y1b, state[3]);
    Keep(x1d, state[4]), Keep(y1d, state[5]), Keep(x1c, state[6]), Keep(x2c, state[7]);
    Keep(y1c, state[8]), Keep(y2c, state[9]);
  }

  ZOVI_STAGE_INLINE void Section1(int i) {
    const D4 x = D4{static_cast<double>(fmL[i]), static_cast<double>(fmR[i]),
                    static_cast<double>(pcmL[i]), static_cast<double>(pcmR[i])} *
                 gain;
    a = x - x1a + p1 * y1a;
    x1a = x;
    y1a = a;
  }
  ZOVI_STAGE_INLINE void Section2() {
    b = a - m2 * x1b + p2 * y1b;
    x1b = a;
    y1b = b;
  }
  ZOVI_STAGE_INLINE void Section3() {
    c = k3 * (b + m3 * (x1c + x1c + x2c)) + q1 * y1c + q2 * y2c;
    x2c = x1c;
    x1c = b;
    y2c = y1c;
    y1c = c;
  }
  // Section 4, then each side's FM and PCM added, scaled and limited as one pair.
  ZOVI_STAGE_INLINE void Section4(int i) {
    const D4 d = k4 * (c + x1d) + p4 * y1d;
    x1d = c;
    y1d = d;
    D2 sum = (__builtin_shufflevector(d, d, 0, 1) + __builtin_shufflevector(d, d, 2, 3)) * scale;
    Limit(sum);
    const F2 out = __builtin_convertvector(sum, F2);
    outL[i] = out[0];
    outR[i] = out[1];
  }
  // Pass i: sample i enters section 1 while sample i - 1 is in section 2, i - 2 in section 3
  // and i - 3 in section 4. The four recurrences of a pass are independent, so they run side by
  // side rather than one after another. The first and last three passes find some sections
  // without a sample.
  template <bool kEdge>
  ZOVI_STAGE_INLINE void Pass(int i) {
    if (!kEdge || i >= 3) Section4(i - 3);
    if (!kEdge || (i >= 2 && i - 2 < frames)) Section3();
    if (!kEdge || (i >= 1 && i - 1 < frames)) Section2();
    if (!kEdge || i < frames) Section1(i);
  }
};

ZOVI_STAGE_CLONES void FilterPaths(const int32_t* __restrict fmL, const int32_t* __restrict fmR,
                                   const int32_t* __restrict pcmL, const int32_t* __restrict pcmR,
                                   float* __restrict outL, float* __restrict outR, int frames,
                                   double scale, double (*__restrict state)[4]) {
  Chain ch;
  ch.fmL = fmL, ch.fmR = fmR, ch.pcmL = pcmL, ch.pcmR = pcmR;
  ch.outL = outL, ch.outR = outR, ch.frames = frames, ch.scale = scale;
  ch.a = ch.b = ch.c = D4{};
  ch.Start(state);
  int i = 0;
  for (; i < frames && i < 3; ++i) ch.Pass<true>(i);
  for (; i < frames; ++i) ch.Pass<false>(i);
  for (; i < frames + 3; ++i) ch.Pass<true>(i);
  ch.Finish(state);
}

// One side without the filters, four samples at a time.
ZOVI_STAGE_CLONES void GainSide(const int32_t* __restrict fm, const int32_t* __restrict pcm,
                                float* __restrict out, int frames, double scale) {
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    I4 f, p;
    std::memcpy(&f, fm + i, sizeof f);
    std::memcpy(&p, pcm + i, sizeof p);
    const D4 sum = __builtin_convertvector(f, D4) * kFmPathGain +
                   __builtin_convertvector(p, D4) * kPcmPathGain;
    D4 scaled = sum * scale;
    Limit(scaled);
    const F4 y = __builtin_convertvector(scaled, F4);
    std::memcpy(out + i, &y, sizeof y);
  }
  for (; i < frames; ++i) {
    double y = (fm[i] * kFmPathGain + pcm[i] * kPcmPathGain) * scale;
    Limit(y);
    out[i] = static_cast<float>(y);
  }
}

}  // namespace

std::optional<OutputFilter> OutputFilterNamed(std::string_view name) {
  if (name == "x68000") return OutputFilter::kX68000;
  if (name == "none") return OutputFilter::kNone;
  return std::nullopt;
}

void OutputStage::SetFilter(OutputFilter f) {
  filter_ = f;
  Reset();
}

void OutputStage::Reset() {
  std::memset(state_, 0, sizeof state_);
}

void OutputStage::Process(const int32_t* fmL, const int32_t* fmR, const int32_t* pcmL,
                          const int32_t* pcmR, float* outL, float* outR, int frames, float scale) {
  if (filter_ == OutputFilter::kNone) {
    GainSide(fmL, pcmL, outL, frames, scale);
    GainSide(fmR, pcmR, outR, frames, scale);
  } else {
    FilterPaths(fmL, fmR, pcmL, pcmR, outL, outR, frames, scale, state_);
  }
}

}  // namespace zovi::sound
