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
// PCM left, PCM right). An FM lane passes the second high-pass and the biquad through
// unchanged: its terms there are multiplied by 0 and its input by 1, which is exact.
//   1 first high-pass   y = x - x1 + p1 y1                   FM: DC block; PCM: at 321 Hz
//   2 second high-pass  y = x - m2 x1 + p2 y1                PCM: at 61 Hz
//   3 biquad low-pass   y = k3 (x + m3 (2 x1 + x2)) + q1 y1 + q2 y2
//                                                            PCM: the second-order low-pass
//   4 last low-pass     y = k4 (x + x1) + p4 y1              FM: its low-pass; PCM: the
//                                                            first-order one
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
  D4 highPass1X1, highPass1Y1, highPass2X1, highPass2Y1, lastLowPassX1, lastLowPassY1;
  D4 biquadX1, biquadX2, biquadY1, biquadY2;
  // The latest outputs of the first three sections, each waiting for the next section.
  D4 highPass1Out, highPass2Out, biquadOut;

  ZOVI_STAGE_INLINE void Start(double (*state)[4]) {
    Load(gain, kPathGain);
    Load(p1, kP1), Load(m2, kM2), Load(p2, kP2), Load(k3, kK3), Load(m3, kM3);
    Load(q1, kQ1), Load(q2, kQ2), Load(k4, kK4), Load(p4, kP4);
    Load(highPass1X1, state[0]);
    Load(highPass1Y1, state[1]);
    Load(highPass2X1, state[2]);
    Load(highPass2Y1, state[3]);
    Load(lastLowPassX1, state[4]);
    Load(lastLowPassY1, state[5]);
    Load(biquadX1, state[6]);
    Load(biquadX2, state[7]);
    Load(biquadY1, state[8]);
    Load(biquadY2, state[9]);
  }
  ZOVI_STAGE_INLINE void Finish(double (*state)[4]) const {
    Keep(highPass1X1, state[0]);
    Keep(highPass1Y1, state[1]);
    Keep(highPass2X1, state[2]);
    Keep(highPass2Y1, state[3]);
    Keep(lastLowPassX1, state[4]);
    Keep(lastLowPassY1, state[5]);
    Keep(biquadX1, state[6]);
    Keep(biquadX2, state[7]);
    Keep(biquadY1, state[8]);
    Keep(biquadY2, state[9]);
  }

  // The paths' gains, then the first high-pass.
  ZOVI_STAGE_INLINE void FirstHighPass(int i) {
    const D4 x = D4{static_cast<double>(fmL[i]), static_cast<double>(fmR[i]),
                    static_cast<double>(pcmL[i]), static_cast<double>(pcmR[i])} *
                 gain;
    highPass1Out = x - highPass1X1 + p1 * highPass1Y1;
    highPass1X1 = x;
    highPass1Y1 = highPass1Out;
  }
  ZOVI_STAGE_INLINE void SecondHighPass() {
    highPass2Out = highPass1Out - m2 * highPass2X1 + p2 * highPass2Y1;
    highPass2X1 = highPass1Out;
    highPass2Y1 = highPass2Out;
  }
  ZOVI_STAGE_INLINE void BiquadLowPass() {
    biquadOut =
        k3 * (highPass2Out + m3 * (biquadX1 + biquadX1 + biquadX2)) + q1 * biquadY1 + q2 * biquadY2;
    biquadX2 = biquadX1;
    biquadX1 = highPass2Out;
    biquadY2 = biquadY1;
    biquadY1 = biquadOut;
  }
  // The last low-pass, then each side's FM and PCM added, scaled and limited as one pair.
  ZOVI_STAGE_INLINE void LastLowPassAndMix(int i) {
    const D4 d = k4 * (biquadOut + lastLowPassX1) + p4 * lastLowPassY1;
    lastLowPassX1 = biquadOut;
    lastLowPassY1 = d;
    D2 sum = (__builtin_shufflevector(d, d, 0, 1) + __builtin_shufflevector(d, d, 2, 3)) * scale;
    Limit(sum);
    const F2 out = __builtin_convertvector(sum, F2);
    outL[i] = out[0];
    outR[i] = out[1];
  }
  // Pass i: sample i enters the first high-pass while sample i - 1 is in the second, i - 2 in
  // the biquad and i - 3 in the last low-pass. The four recurrences of a pass are independent,
  // so they run side by side rather than one after another. The first and last three passes
  // find some sections without a sample.
  template <bool kEdge>
  ZOVI_STAGE_INLINE void Pass(int i) {
    if (!kEdge || i >= 3) LastLowPassAndMix(i - 3);
    if (!kEdge || (i >= 2 && i - 2 < frames)) BiquadLowPass();
    if (!kEdge || (i >= 1 && i - 1 < frames)) SecondHighPass();
    if (!kEdge || i < frames) FirstHighPass(i);
  }
};

ZOVI_STAGE_CLONES void FilterPaths(const int32_t* __restrict fmL, const int32_t* __restrict fmR,
                                   const int32_t* __restrict pcmL, const int32_t* __restrict pcmR,
                                   float* __restrict outL, float* __restrict outR, int frames,
                                   double scale, double (*__restrict state)[4]) {
  Chain ch;
  ch.fmL = fmL, ch.fmR = fmR, ch.pcmL = pcmL, ch.pcmR = pcmR;
  ch.outL = outL, ch.outR = outR, ch.frames = frames, ch.scale = scale;
  ch.highPass1Out = ch.highPass2Out = ch.biquadOut = D4{};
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
