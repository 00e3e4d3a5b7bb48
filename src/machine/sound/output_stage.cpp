#include "machine/sound/output_stage.h"

#include <algorithm>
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

// The four inputs of a block.
struct Inputs {
  const int32_t *fmL, *fmR, *pcmL, *pcmR;
};

// Four integers to doubles, element by element: the compiler makes one conversion of that (of
// a whole integer vector it makes two halves and a merge).
ZOVI_STAGE_INLINE void Convert(const int32_t* p, D4& v) {
  v = D4{static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]),
         static_cast<double>(p[3])};
}

// The paths' inputs of frames at .. at + 3 times their gains into x, one frame per vector (FM
// left, FM right, PCM left, PCM right): converted per side, then turned into frames.
ZOVI_STAGE_INLINE void ScaleFour(const Inputs& in, int at, D4* x) {
  D4 fl, fr, pl, pr;
  Convert(in.fmL + at, fl);
  Convert(in.fmR + at, fr);
  Convert(in.pcmL + at, pl);
  Convert(in.pcmR + at, pr);
  fl *= kFmPathGain;
  fr *= kFmPathGain;
  pl *= kPcmPathGain;
  pr *= kPcmPathGain;
  // A 4 x 4 transpose: sides into frames.
  const D4 t0 = __builtin_shufflevector(fl, fr, 0, 4, 2, 6);
  const D4 t1 = __builtin_shufflevector(fl, fr, 1, 5, 3, 7);
  const D4 t2 = __builtin_shufflevector(pl, pr, 0, 4, 2, 6);
  const D4 t3 = __builtin_shufflevector(pl, pr, 1, 5, 3, 7);
  x[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  x[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  x[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  x[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The same for the `count` frames from `at`, four at a time.
ZOVI_STAGE_INLINE void ScaleInputs(const Inputs& in, int at, D4* x, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) ScaleFour(in, at + i, x + i);
  for (; i < count; ++i) {
    const int j = at + i;
    x[i] = D4{in.fmL[j] * kFmPathGain, in.fmR[j] * kFmPathGain, in.pcmL[j] * kPcmPathGain,
              in.pcmR[j] * kPcmPathGain};
  }
}

// The last sections' outputs of four frames into the output: each side's FM and PCM added,
// scaled and limited.
ZOVI_STAGE_INLINE void MixFour(const D4* d, float* outL, float* outR, double scale) {
  // Each frame's FM lanes plus its PCM lanes: the sides of two frames per vector.
  const D4 a = __builtin_shufflevector(d[0], d[1], 0, 1, 4, 5) +
               __builtin_shufflevector(d[0], d[1], 2, 3, 6, 7);
  const D4 b = __builtin_shufflevector(d[2], d[3], 0, 1, 4, 5) +
               __builtin_shufflevector(d[2], d[3], 2, 3, 6, 7);
  D4 sa = a * scale, sb = b * scale;
  Limit(sa);
  Limit(sb);
  const F4 fa = __builtin_convertvector(sa, F4), fb = __builtin_convertvector(sb, F4);
  const F4 l = __builtin_shufflevector(fa, fb, 0, 2, 4, 6);
  const F4 r = __builtin_shufflevector(fa, fb, 1, 3, 5, 7);
  std::memcpy(outL, &l, sizeof l);
  std::memcpy(outR, &r, sizeof r);
}

// The same for `count` frames, four at a time.
ZOVI_STAGE_INLINE void MixOutputs(const D4* d, float* outL, float* outR, int count, double scale) {
  int i = 0;
  for (; i + 4 <= count; i += 4) MixFour(d + i, outL + i, outR + i, scale);
  for (; i < count; ++i) {
    D2 sum =
        (__builtin_shufflevector(d[i], d[i], 0, 1) + __builtin_shufflevector(d[i], d[i], 2, 3)) *
        scale;
    Limit(sum);
    const F2 out = __builtin_convertvector(sum, F2);
    outL[i] = out[0];
    outR[i] = out[1];
  }
}

// One block's way through the sections: their coefficients and memory, the inputs and the
// outputs.
struct Chain {
  const D4* x;  // the scaled inputs of the current stretch, from frame `first`
  D4* d;        // the last low-pass's outputs of the current stretch, from frame `first` - 3
  int first;
  int frames;
  D4 p1, m2, p2, k3, m3, q1, q2, k4, p4;
  // The memory, in the order of OutputStage's state.
  D4 highPass1X1, highPass1Y1, highPass2X1, highPass2Y1, lastLowPassX1, lastLowPassY1;
  D4 biquadX1, biquadX2, biquadY1, biquadY2;
  // The latest outputs of the first three sections, each waiting for the next section.
  D4 highPass1Out, highPass2Out, biquadOut;

  ZOVI_STAGE_INLINE void Start(double (*state)[4]) {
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

  // Each section's output from its memory before the pass.
  ZOVI_STAGE_INLINE void FirstHighPass(const D4& in, D4& y) const {
    y = in - highPass1X1 + p1 * highPass1Y1;
  }
  ZOVI_STAGE_INLINE void SecondHighPass(D4& y) const {
    y = highPass1Out - m2 * highPass2X1 + p2 * highPass2Y1;
  }
  ZOVI_STAGE_INLINE void BiquadLowPass(D4& y) const {
    y = k3 * (highPass2Out + m3 * (biquadX1 + biquadX1 + biquadX2)) + q1 * biquadY1 + q2 * biquadY2;
  }
  ZOVI_STAGE_INLINE void LastLowPass(D4& y) const {
    y = k4 * (biquadOut + lastLowPassX1) + p4 * lastLowPassY1;
  }
  // Pass i: sample i enters the first high-pass while sample i - 1 is in the second, i - 2 in
  // the biquad and i - 3 in the last low-pass (its output waits in the stretch for the mix). The
  // four recurrences of a pass are independent, so they run side by side rather than one after
  // another: all four outputs are taken from the memory before the pass, the biquad's (the
  // longest recurrence) first, the order the compiler schedules best. The first and last three
  // passes find some sections without a sample.
  template <bool kEdge>
  ZOVI_STAGE_INLINE void Pass(int i) {
    const bool last = !kEdge || i >= 3;
    const bool biquad = !kEdge || (i >= 2 && i - 2 < frames);
    const bool second = !kEdge || (i >= 1 && i - 1 < frames);
    const bool entry = !kEdge || i < frames;
    D4 biquadY{}, highPass2Y{}, highPass1Y{}, lastY{};
    if (biquad) BiquadLowPass(biquadY);
    if (second) SecondHighPass(highPass2Y);
    const D4 in = entry ? x[i - first] : D4{};
    if (entry) FirstHighPass(in, highPass1Y);
    if (last) LastLowPass(lastY);
    // The memory moves on, each section before the one that feeds it.
    if (last) {
      lastLowPassX1 = biquadOut;
      lastLowPassY1 = lastY;
      d[i - first] = lastY;
    }
    if (biquad) {
      biquadX2 = biquadX1;
      biquadX1 = highPass2Out;
      biquadY2 = biquadY1;
      biquadY1 = biquadOut = biquadY;
    }
    if (second) {
      highPass2X1 = highPass1Out;
      highPass2Y1 = highPass2Out = highPass2Y;
    }
    if (entry) {
      highPass1X1 = in;
      highPass1Y1 = highPass1Out = highPass1Y;
    }
  }
};

// Frames per stretch. The passes run over a stretch's scaled inputs; between them, in groups
// of four, the next stretch's inputs are scaled and the previous stretch's outputs mixed, on the
// ports the recurrences leave idle. (Done apart, before or after the passes, that work would hold
// up the passes of the next stretch.)
constexpr int kStretch = 64;

ZOVI_STAGE_CLONES void FilterPaths(const int32_t* __restrict fmL, const int32_t* __restrict fmR,
                                   const int32_t* __restrict pcmL, const int32_t* __restrict pcmR,
                                   float* __restrict outL, float* __restrict outR, int frames,
                                   double scale, double (*__restrict state)[4]) {
  const Inputs in = {fmL, fmR, pcmL, pcmR};
  D4 x[2][kStretch], d[2][kStretch];
  Chain ch;
  ch.frames = frames;
  ch.highPass1Out = ch.highPass2Out = ch.biquadOut = D4{};
  ch.Start(state);
  ScaleInputs(in, 0, x[0], std::min(frames, kStretch));
  // The previous stretch's outputs waiting for the mix: `pending` frames from frame `from`.
  const D4* waiting = nullptr;
  int from = 0, pending = 0;
  const int passes = frames + 3;
  for (int first = 0, k = 0; first < passes; first += kStretch, k ^= 1) {
    const int end = std::min(first + kStretch, passes);
    const int next = first + kStretch;
    const int ahead = std::max(std::min(next + kStretch, frames) - next, 0);
    ch.first = first;
    ch.x = x[k];
    ch.d = d[k];
    int i = first, mixed = 0, scaled = 0;
    for (; i < end && (i < 3 || i >= frames); ++i) ch.Pass<true>(i);
    for (; i + 4 <= std::min(end, frames); i += 4) {
      ch.Pass<false>(i);
      if (mixed + 4 <= pending) {
        MixFour(waiting + mixed, outL + from + mixed, outR + from + mixed, scale);
        mixed += 4;
      }
      ch.Pass<false>(i + 1);
      ch.Pass<false>(i + 2);
      if (scaled + 4 <= ahead) {
        ScaleFour(in, next + scaled, x[k ^ 1] + scaled);
        scaled += 4;
      }
      ch.Pass<false>(i + 3);
    }
    for (; i < end && i < frames; ++i) ch.Pass<false>(i);
    for (; i < end; ++i) ch.Pass<true>(i);
    MixOutputs(waiting + mixed, outL + from + mixed, outR + from + mixed, pending - mixed, scale);
    ScaleInputs(in, next + scaled, x[k ^ 1] + scaled, ahead - scaled);
    // Frames first - 3 .. end - 4 have left the last low-pass.
    from = std::max(first - 3, 0);
    pending = end - 3 - from;
    waiting = d[k] + (from - (first - 3));
  }
  MixOutputs(waiting, outL + from, outR + from, std::max(pending, 0), scale);
  ch.Finish(state);
}

// One side without the filters, four samples at a time.
ZOVI_STAGE_CLONES void GainSide(const int32_t* __restrict fm, const int32_t* __restrict pcm,
                                float* __restrict out, int frames, double scale) {
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    D4 f, p;
    Convert(fm + i, f);
    Convert(pcm + i, p);
    const D4 sum = f * kFmPathGain + p * kPcmPathGain;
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
