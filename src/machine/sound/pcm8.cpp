#include "machine/sound/pcm8.h"

#include <algorithm>
#include <cstring>

#include "machine/sound/lanes4.h"
#include "machine/sound/pcm8_avx2.h"

namespace zovi::sound {

namespace {

// AdpcmDecoder::Decode as one table look-up: for each step index and code, the signed
// difference (upper bits) and the next step index (low 8 bits).
constexpr std::array<int32_t, 49 * 16> MakeAdpcmTable() {
  std::array<int32_t, 49 * 16> t{};
  for (int j = 0; j < 49; ++j)
    for (int c = 0; c < 16; ++c) {
      const int s = kAdpcmStep[j];
      int d = s >> 3;
      if (c & 1) d += s >> 2;
      if (c & 2) d += s >> 1;
      if (c & 4) d += s;
      const int next = std::clamp(j + kAdpcmAdjust[c & 7], 0, 48);
      t[16 * j + c] = ((c & 8) ? -d : d) * 256 + next;
    }
  return t;
}
constexpr std::array<int32_t, 49 * 16> kAdpcmTable = MakeAdpcmTable();

// 256 times the step index after both codes of a byte, per step index and byte (low nibble
// first): one look-up per byte on the chain of step indexes.
constexpr std::array<uint16_t, 49 * 256> MakeAdpcmPairTable() {
  std::array<uint16_t, 49 * 256> t{};
  for (int j = 0; j < 49; ++j)
    for (int b = 0; b < 256; ++b) {
      const int mid = kAdpcmTable[16 * j + (b & 15)] & 255;
      t[256 * j + b] = static_cast<uint16_t>(256 * (kAdpcmTable[16 * mid + (b >> 4)] & 255));
    }
  return t;
}
constexpr std::array<uint16_t, 49 * 256> kAdpcmPairTable = MakeAdpcmPairTable();

// One code: the decoder moves on, the DAC's value is returned.
inline int32_t DecodeAdpcm(int32_t& signal, int32_t& index, int code) {
  const int32_t e = kAdpcmTable[16 * index + code];
  signal = std::clamp(signal + (e >> 8), -2048, 2047);
  index = e & 255;
  return AdpcmDac(signal);
}

}  // namespace

void Pcm8::Reset() {
  channels_.fill(Channel{});
  pcm8_ = true;
}

void Pcm8::SetMode(bool pcm8) {
  pcm8_ = pcm8;
  if (!pcm8)
    for (int ch = 1; ch < kChannels; ++ch) Stop(ch);
}

void Pcm8::ApplyRate(Channel& c, int rateIndex, bool pcm8) {
  int r = rateIndex & 7;
  if (!pcm8 && r > 4) r = 4;
  c.divider = kPcmRateDivider[r];
  c.format = r == 5 ? Format::kPcm16 : (r == 6 ? Format::kPcm8 : Format::kAdpcm);
}

void Pcm8::Play(int ch, const uint8_t* data, size_t bytes, int rateIndex, int volume, int pan,
                bool correction) {
  if (ch < 0 || ch >= kChannels || (!pcm8_ && ch != 0)) return;
  Channel& c = channels_[ch];
  c = Channel{};
  ApplyRate(c, rateIndex, pcm8_);
  SetVolume(ch, volume);
  SetPan(ch, pan);
  c.correction = correction;
  c.data = data;
  switch (c.format) {
    case Format::kAdpcm:
      c.total = 2 * bytes;
      break;
    case Format::kPcm16:
      c.total = bytes / 2;
      break;
    case Format::kPcm8:
      c.total = bytes;
      break;
  }
  if (c.divider == 0 || c.total == 0 || data == nullptr) return;
  c.signal = 0;
  c.stepIndex = 0;
  c.cur = Fetch(c);
  Prefetch(c);
  c.phase = 0;
  c.active = true;
}

void Pcm8::Stop(int ch) {
  if (ch >= 0 && ch < kChannels) channels_[ch].active = false;
}

void Pcm8::SetVolume(int ch, int v) {
  if (ch >= 0 && ch < kChannels) channels_[ch].gain = kPcm8GainX16[std::clamp(v, 0, 15)];
}

void Pcm8::SetPan(int ch, int p) {
  if (ch < 0 || ch >= kChannels) return;
  channels_[ch].maskL = (p & 1) ? -1 : 0;
  channels_[ch].maskR = (p & 2) ? -1 : 0;
}

void Pcm8::SetRate(int ch, int r) {
  if (ch < 0 || ch >= kChannels) return;
  Channel& c = channels_[ch];
  const Format before = c.format;
  ApplyRate(c, r, pcm8_);
  // The data cannot change its encoding in the middle of a sample; rate 7 silences it.
  if (c.format != before || c.divider == 0) c.active = false;
  c.phase = std::min(c.phase, std::max(c.divider - 1, 0));
}

// Next value of the sample on the 12-bit scale: ADPCM low nibble first (as its DAC plays it),
// 16-bit big-endian / 16, 8-bit * 16.
inline int32_t Pcm8::Fetch(Channel& c) {
  const size_t i = c.next++;
  switch (c.format) {
    case Format::kAdpcm: {
      const uint8_t byte = c.data[i >> 1];
      return DecodeAdpcm(c.signal, c.stepIndex, (i & 1) ? byte >> 4 : byte & 15);
    }
    case Format::kPcm16: {
      const int16_t v = static_cast<int16_t>((c.data[2 * i] << 8) | c.data[2 * i + 1]);
      return v >> 4;
    }
    case Format::kPcm8:
      return static_cast<int8_t>(c.data[i]) * 16;
  }
  return 0;
}

// Decodes one value ahead, for the interpolation; past the end x[k+1] is 0.
void Pcm8::Prefetch(Channel& c) {
  c.curIsLast = c.next >= c.total;
  c.ahead = c.curIsLast ? 0 : Fetch(c);
}

// The lockstep decoder needs AVX-512BW/VL; without them each channel decodes on its own.
bool Pcm8::LockstepDecodeAvailable() {
  static const bool kLanes = __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl");
  return kLanes;
}

void Pcm8::UseLockstepDecode(bool on) {
  lockstep_ = on && LockstepDecodeAvailable();
}

void Pcm8::Render(int32_t* left, int32_t* right, int frames) {
  Render(left, right, frames, false);
}

void Pcm8::RenderOnSilence(int32_t* left, int32_t* right, int frames) {
  Render(left, right, frames, true);
}

void Pcm8::Render(int32_t* left, int32_t* right, int frames, bool onSilence) {
  // The processor's choice, made once.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!avx2) {
    if (onSilence) {
      std::memset(left, 0, sizeof(int32_t) * static_cast<size_t>(frames));
      std::memset(right, 0, sizeof(int32_t) * static_cast<size_t>(frames));
    }
    RenderPortable(left, right, frames);
    return;
  }
  for (int i = 0; i < frames; i += kChunk)
    RenderChunkAvx2(left + i, right + i, std::min(kChunk, frames - i), onSilence);
}

void Pcm8::RenderPortable(int32_t* left, int32_t* right, int frames) {
  for (Channel& c : channels_)
    if (c.active) RenderChannel(c, left, right, frames);
}

namespace {

// x / kDivider rounded toward zero, for |x| <= 2048 * 16 * 80 (a 12-bit value times the divider
// times the largest gain). Powers of two shift. Otherwise the division runs in float, which
// vectorises where the integer form does not: x < 2^24 converts exactly, an exact quotient stays
// exact (IEEE division rounds correctly), and any other quotient lies at least 1/kDivider from an
// integer while its rounding error is below 2^-6, so the truncation is the same.
template <int kDivider>
inline int32_t Quotient(int32_t x) {
  if constexpr ((kDivider & (kDivider - 1)) == 0)
    return x / kDivider;
  else
    return static_cast<int32_t>(static_cast<float>(x) / static_cast<float>(kDivider));
}

using lanes4::F4;
using lanes4::I4;
using lanes4::Load;
using lanes4::Store;

// Samples of a whole period done four at a time.
template <int kDivider>
inline constexpr int kVectorPart = kDivider / 4 * 4;

// Quotient on four lanes.
template <int kDivider>
inline I4 Quotient4(I4 x) {
  if constexpr ((kDivider & (kDivider - 1)) == 0)
    return x / kDivider;
  else
    return __builtin_convertvector(__builtin_convertvector(x, F4) / static_cast<float>(kDivider),
                                   I4);
}

// y = x[k] + (x[k+1] - x[k]) * phase / divider on the 16-bit scale, for n samples from `phase`.
// The divider is a constant here, so the division compiles to a multiply (same results).
// A whole period (the usual case) is a loop of constant length, which the compiler vectorises.
template <int kDivider>
void Interpolate(int32_t cur, int32_t ahead, int32_t gain, int32_t maskL, int32_t maskR, int phase,
                 int n, int32_t* __restrict left, int32_t* __restrict right) {
  const int32_t base = cur * kDivider, delta = ahead - cur;
  auto at = [&](int j) { return Quotient<kDivider>((base + delta * (phase + j)) * gain); };
  if (n == kDivider) {
    // Whole period (phase 0): x = A + B j in 4-lane steps, the rest one by one.
    const int32_t a = base * gain, b = delta * gain;
    I4 x = I4{a, a + b, a + 2 * b, a + 3 * b};
    for (int j = 0; j < kVectorPart<kDivider>; j += 4, x += 4 * b) {
      const I4 y = Quotient4<kDivider>(x);
      Store(left + j, Load<I4>(left + j) + (y & maskL));
      Store(right + j, Load<I4>(right + j) + (y & maskR));
    }
    if constexpr (kVectorPart<kDivider> < kDivider) {
      for (int j = kVectorPart<kDivider>; j < kDivider; ++j) {
        const int32_t y = at(j);
        left[j] += y & maskL;
        right[j] += y & maskR;
      }
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    const int32_t y = at(j);
    left[j] += y & maskL;
    right[j] += y & maskR;
  }
}

// x[k] held for n samples (a whole period as a loop of constant length).
template <int kDivider>
void Hold(int32_t yl, int32_t yr, int n, int32_t* __restrict left, int32_t* __restrict right) {
  if (n == kDivider) {
    for (int j = 0; j < kVectorPart<kDivider>; j += 4) {
      Store(left + j, Load<I4>(left + j) + yl);
      Store(right + j, Load<I4>(right + j) + yr);
    }
    if constexpr (kVectorPart<kDivider> < kDivider) {
      for (int j = kVectorPart<kDivider>; j < kDivider; ++j) {
        left[j] += yl;
        right[j] += yr;
      }
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    left[j] += yl;
    right[j] += yr;
  }
}

// One stretch of a period for divider kDivider, interpolated or held.
template <int kDivider>
void Period(bool correction, int32_t cur, int32_t ahead, int32_t gain, int32_t maskL, int32_t maskR,
            int phase, int n, int32_t* left, int32_t* right) {
  if (correction) {
    Interpolate<kDivider>(cur, ahead, gain, maskL, maskR, phase, n, left, right);
  } else {
    const int32_t y = cur * gain;
    Hold<kDivider>(y & maskL, y & maskR, n, left, right);
  }
}

}  // namespace

// Decodes `count` values from c.next on into `dst` (the format chosen once for the run).
void Pcm8::FetchRun(Channel& c, int32_t* dst, int count) {
  const uint8_t* data = c.data;
  size_t i = c.next;
  c.next += count;
  switch (c.format) {
    case Format::kAdpcm: {
      int32_t signal = c.signal, index = c.stepIndex;
      int k = 0;
      if ((i & 1) != 0 && count > 0) dst[k++] = DecodeAdpcm(signal, index, data[i++ >> 1] >> 4);
      // Whole bytes. The step index moves once per byte; the signal too, as both clamps in one:
      // clamp(clamp(x + d1) + d2) = clamp(x + d1 + d2, clamp(lo + d2), clamp(hi + d2)).
      uint32_t row = 256 * static_cast<uint32_t>(index);
      for (; k + 2 <= count; k += 2, i += 2) {
        const uint32_t byte = data[i >> 1];
        const int32_t e1 = kAdpcmTable[(row >> 4) + (byte & 15)];
        const int32_t e2 = kAdpcmTable[16 * (e1 & 255) + (byte >> 4)];
        row = kAdpcmPairTable[row + byte];
        const int32_t d1 = e1 >> 8, d2 = e2 >> 8;
        // |d2| <= 2910 < 4095: lo + d2 stays below hi and hi + d2 above lo.
        const int32_t lo = -2048 + std::max(d2, 0), hi = 2047 + std::min(d2, 0);
        dst[k] = AdpcmDac(std::clamp(signal + d1, -2048, 2047));
        signal = std::clamp(signal + d1 + d2, lo, hi);
        dst[k + 1] = AdpcmDac(signal);
      }
      index = static_cast<int32_t>(row >> 8);
      if (k < count) dst[k++] = DecodeAdpcm(signal, index, data[i >> 1] & 15);
      c.signal = signal;
      c.stepIndex = index;
      break;
    }
    case Format::kPcm16:
      for (int k = 0; k < count; ++k, ++i)
        dst[k] = static_cast<int16_t>((data[2 * i] << 8) | data[2 * i + 1]) >> 4;
      break;
    case Format::kPcm8:
      for (int k = 0; k < count; ++k, ++i) dst[k] = static_cast<int8_t>(data[i]) * 16;
      break;
  }
}

namespace {

// x / divider for the dividers a sounding channel has, each a division by a constant.
inline int Periods(int x, int divider) {
  switch (divider) {
    case 4:
      return x / 4;
    case 6:
      return x / 6;
    case 8:
      return x / 8;
    case 12:
      return x / 12;
    default:
      return x / 16;
  }
}

}  // namespace

// Decodes the values the next `frames` frames of a channel need into v[0..crossed+1] (0 past
// the last value of the sample) and moves the channel past those frames.
inline Pcm8::Plan Pcm8::BeginRun(Channel& c, int32_t* v, int frames, int divider) {
  const int phase = c.phase;
  // Real values after the current one, and the period boundaries the chunk reaches.
  const size_t after = c.curIsLast ? 0 : 1 + (c.total - c.next);
  const int crossed = Periods(phase + frames, divider);
  const int last = static_cast<int>(std::min<size_t>(after, static_cast<size_t>(crossed) + 1));
  v[0] = c.cur;
  v[1] = c.ahead;
  return {after, phase, crossed, phase + frames - crossed * divider, std::max(last - 1, 0)};
}

inline Pcm8::Run Pcm8::EndRun(Channel& c, int32_t* v, const Plan& p) {
  const int phase = p.phase, crossed = p.crossed;
  const size_t after = p.after;
  for (int k = std::max(p.fetch + 2, 2); k <= crossed + 1; ++k) v[k] = 0;
  // The sample ends after period `after`: nothing is rendered beyond it.
  const int periods = std::min(crossed + (p.end != 0), static_cast<int>(after) + 1);
  if (static_cast<size_t>(crossed) > after) {
    c.active = false;
  } else {
    c.phase = p.end;
    c.cur = v[crossed];
    c.ahead = v[crossed + 1];
    c.curIsLast = static_cast<size_t>(crossed) == after;
  }
  return {phase, crossed, periods};
}

template <int kDivider>
Pcm8::Run Pcm8::TakeRun(Channel& c, int32_t* v, int frames) {
  const Plan p = BeginRun(c, v, frames, kDivider);
  if (p.fetch > 0) FetchRun(c, v + 2, p.fetch);
  return EndRun(c, v, p);
}

// Renders at most kChunk frames with the divider as a constant: the values the chunk needs are
// decoded first into a local run, then every period is expanded from locals (nothing the
// stores could alias), whole periods as loops of constant length.
template <int kDivider>
void Pcm8::RenderChunk(Channel& c, int32_t* left, int32_t* right, int frames) {
  // v[0] = x[k], v[1] = x[k+1], ...; past the last value of the sample they are 0.
  int32_t v[kRunValues];
  const int32_t gain = c.gain, maskL = c.maskL, maskR = c.maskR;
  const bool correction = c.correction;
  const Run run = TakeRun<kDivider>(c, v, frames);
  int pos = 0;
  for (int k = 0; k < run.periods; ++k) {
    const int from = k == 0 ? run.phase : 0;
    const int n = std::min(kDivider - from, frames - pos);
    Period<kDivider>(correction, v[k], v[k + 1], gain, maskL, maskR, from, n, left + pos,
                     right + pos);
    pos += n;
  }
}

template <int kDivider>
void Pcm8::RenderRun(Channel& c, int32_t* left, int32_t* right, int frames) {
  for (int i = 0; i < frames && c.active; i += kChunk)
    RenderChunk<kDivider>(c, left + i, right + i, std::min(kChunk, frames - i));
}

void Pcm8::RenderChannel(Channel& c, int32_t* left, int32_t* right, int frames) {
  switch (c.divider) {
    case 4:
      RenderRun<4>(c, left, right, frames);
      break;
    case 6:
      RenderRun<6>(c, left, right, frames);
      break;
    case 8:
      RenderRun<8>(c, left, right, frames);
      break;
    case 12:
      RenderRun<12>(c, left, right, frames);
      break;
    default:
      RenderRun<16>(c, left, right, frames);
      break;
  }
}

// The step table padded to 64 words, for the word permute that looks it up from registers.
struct alignas(64) StepWords {
  int16_t w[64];
};
constexpr StepWords MakeStepWords() {
  StepWords t{};
  for (int j = 0; j < 49; ++j) t.w[j] = kAdpcmStep[j];
  return t;
}
constexpr StepWords kStepWords = MakeStepWords();

// The channels' ADPCM codes in lockstep, a channel per lane (AVX-512BW/VL on 256-bit registers
// only: one 512-bit permute over the whole table measured a third slower). Per code: the step
// from the table held in four registers (two word permutes), the difference from the code's
// bits by masked adds, one clamp; the step index moves by its own arithmetic (clamp(j +
// adjust)), so the chain from one code to the next is three operations. Eight codes of every
// lane come from one 32-bit word, and their results go out as one 8 x 8 transpose. (Gathers
// would serve the look-ups too, but are slower here than the scalar decoder.)
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) void Pcm8::DecodeAdpcmLanes(
    AdpcmLane* lanes, int n) {
  // Every lane reads the bytes of `most` codes, four at a time, in place; a lane whose sample
  // ends sooner reads a copy padded with zeros.
  int most = 0;
  for (int l = 0; l < n; ++l) most = std::max(most, lanes[l].values);
  const size_t reads = static_cast<size_t>((most + 7) / 8 * 4);
  alignas(32) uint8_t padded[8][kMaxFetch / 2 + 8];
  static_assert(kMaxFetch % 8 == 0);
  // The decoder's state after each code (the run gets the DAC's values).
  alignas(32) int32_t afterSignal[kMaxFetch][8], afterIndex[kMaxFetch][8];
  alignas(32) int32_t signal[8] = {}, start[8] = {};
  const uint8_t* src[8];
  // Lanes without a channel store into a scratch run.
  alignas(32) int32_t spare[kMaxFetch];
  int32_t* dst[8];
  for (int l = 0; l < 8; ++l) {
    if (l >= n) {
      src[l] = padded[l];
      std::memset(padded[l], 0, reads);
      dst[l] = spare;
      continue;
    }
    const AdpcmLane& a = lanes[l];
    const Channel& c = *a.channel;
    const size_t left = static_cast<size_t>(c.data + c.total / 2 - a.bytes);
    src[l] = a.bytes;
    if (left < reads) {
      std::memcpy(padded[l], a.bytes, left);
      std::memset(padded[l] + left, 0, reads - left);
      src[l] = padded[l];
    }
    signal[l] = c.signal;
    start[l] = c.stepIndex;
    dst[l] = a.dst;
  }
  const __m256i step0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kStepWords.w));
  const __m256i step1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kStepWords.w + 16));
  const __m256i step2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kStepWords.w + 32));
  const __m256i step3 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kStepWords.w + 48));
  const __m256i thirtyOne = _mm256_set1_epi16(31);
  // adjust + 1 per code (0 for the codes that step down: the other bytes of a lane index entry 0).
  const __m256i adjust = _mm256_setr_epi8(0, 0, 0, 0, 3, 5, 7, 9, 0, 0, 0, 0, 3, 5, 7, 9, 0, 0, 0,
                                          0, 3, 5, 7, 9, 0, 0, 0, 0, 3, 5, 7, 9);
  const __m256i one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
  const __m256i four = _mm256_set1_epi32(4), eight = _mm256_set1_epi32(8);
  const __m256i fifteen = _mm256_set1_epi32(15);
  const __m256i word = _mm256_set1_epi32(0xFFFF);
  const __m256i lo = _mm256_set1_epi32(-2048), hi = _mm256_set1_epi32(2047);
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(48);
  const __m256i dac = _mm256_set1_epi32(AdpcmDac(-1));  // the 10-bit DAC's mask
  __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(signal));
  __m256i j = _mm256_load_si256(reinterpret_cast<const __m256i*>(start));
  for (int k = 0; k < most; k += 8) {
    auto at = [&](int l) {
      int32_t b;
      std::memcpy(&b, src[l] + k / 2, 4);
      return b;
    };
    const __m256i w = _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
    __m256i r[8];
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) {
      const __m256i code = _mm256_and_si256(_mm256_srli_epi32(w, 4 * q), fifteen);
      // The step: j < 32 from the first pair of registers, the rest from the second (a word
      // permute reads 5 bits of the index).
      const __m256i s =
          _mm256_and_si256(_mm256_mask_blend_epi16(_mm256_cmpgt_epi16_mask(j, thirtyOne),
                                                   _mm256_permutex2var_epi16(step0, j, step1),
                                                   _mm256_permutex2var_epi16(step2, j, step3)),
                           word);
      // The code's bits.
      const __mmask8 b0 = _mm256_test_epi32_mask(code, one);
      const __mmask8 b1 = _mm256_test_epi32_mask(code, two);
      const __mmask8 b2 = _mm256_test_epi32_mask(code, four);
      const __mmask8 b3 = _mm256_test_epi32_mask(code, eight);
      __m256i d = _mm256_srli_epi32(s, 3);
      d = _mm256_mask_add_epi32(d, b0, d, _mm256_srli_epi32(s, 2));
      d = _mm256_mask_add_epi32(d, b1, d, _mm256_srli_epi32(s, 1));
      d = _mm256_mask_add_epi32(d, b2, d, s);
      d = _mm256_mask_sub_epi32(d, b3, zero, d);
      x = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(x, d), lo), hi);
      r[q] = _mm256_and_si256(x, dac);
      const __m256i step = _mm256_sub_epi32(_mm256_shuffle_epi8(adjust, code), one);
      j = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(j, step), zero), top);
      _mm256_store_si256(reinterpret_cast<__m256i*>(afterSignal[k + q]), x);
      _mm256_store_si256(reinterpret_cast<__m256i*>(afterIndex[k + q]), j);
    }
    // Rows (one code of every lane) into columns (eight codes of one lane).
    const __m256i a0 = _mm256_unpacklo_epi32(r[0], r[1]), a1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i a2 = _mm256_unpacklo_epi32(r[2], r[3]), a3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i a4 = _mm256_unpacklo_epi32(r[4], r[5]), a5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i a6 = _mm256_unpacklo_epi32(r[6], r[7]), a7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
    const __m256i c[8] = {
        _mm256_permute2x128_si256(b0, b4, 0x20), _mm256_permute2x128_si256(b1, b5, 0x20),
        _mm256_permute2x128_si256(b2, b6, 0x20), _mm256_permute2x128_si256(b3, b7, 0x20),
        _mm256_permute2x128_si256(b0, b4, 0x31), _mm256_permute2x128_si256(b1, b5, 0x31),
        _mm256_permute2x128_si256(b2, b6, 0x31), _mm256_permute2x128_si256(b3, b7, 0x31)};
    // Whole groups are stored: the run has room, and its values past the fetched ones are
    // rewritten (zeros) before they are read.
#pragma GCC unroll 8
    for (int l = 0; l < 8; ++l) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst[l] + k), c[l]);
  }
  for (int l = 0; l < n; ++l) {
    const AdpcmLane& a = lanes[l];
    a.channel->signal = afterSignal[a.values - 1][l];
    a.channel->stepIndex = afterIndex[a.values - 1][l];
  }
}

// The lanes in lockstep as far as the second longest goes (in whole groups of eight codes); the
// longest one's codes past that decode on their own, cheaper than lockstep rows that serve one
// lane.
void Pcm8::DecodeLanes(AdpcmLane* lanes, int n) {
  int longest = 0, second = 0;
  for (int l = 1; l < n; ++l) {
    if (lanes[l].values > lanes[longest].values) longest = l;
  }
  for (int l = 0; l < n; ++l)
    if (l != longest) second = std::max(second, lanes[l].values);
  const int shared = (second + 7) / 8 * 8;
  const int alone = lanes[longest].values - shared;
  if (alone <= 0) {
    DecodeAdpcmLanes(lanes, n);
    return;
  }
  lanes[longest].values = shared;
  if (shared > 0) DecodeAdpcmLanes(lanes, n);
  // The channel has moved past all its codes of the chunk: back to the first one left.
  Channel& c = *lanes[longest].channel;
  c.next -= static_cast<size_t>(alone);
  FetchRun(c, lanes[longest].dst + shared, alone);
}

// One chunk on AVX2: the values of every channel are decoded first (the ADPCM ones together),
// then every channel's frames go into a local sum per pan (both sides, left only, right only),
// and the sums are added to the sides once.
__attribute__((target("avx2"))) void Pcm8::RenderChunkAvx2(int32_t* left, int32_t* right,
                                                           int frames, bool onSilence) {
  alignas(32) int32_t v[kChannels][kRunValues];
  Plan plans[kChannels];
  AdpcmLane lanes[kChannels];
  int adpcm = 0;
  bool active[kChannels];
  for (int ch = 0; ch < kChannels; ++ch) {
    Channel& c = channels_[ch];
    active[ch] = c.active;
    if (!c.active) continue;
    plans[ch] = BeginRun(c, v[ch], frames, c.divider);
    int count = plans[ch].fetch;
    if (count == 0) continue;
    if (c.format != Format::kAdpcm || !lockstep_) {
      FetchRun(c, v[ch] + 2, count);
      continue;
    }
    // A code left over from the previous byte first, then whole bytes in the lanes.
    int32_t* dst = v[ch] + 2;
    size_t i = c.next;
    c.next += count;
    if ((i & 1) != 0) {
      *dst++ = DecodeAdpcm(c.signal, c.stepIndex, c.data[i++ >> 1] >> 4);
      --count;
    }
    if (count > 0) lanes[adpcm++] = {&c, c.data + (i >> 1), dst, count};
  }
  if (adpcm > 0) DecodeLanes(lanes, adpcm);

  alignas(32) int32_t sums[3][kChunk + 16];  // whole cycles of 8-frame groups
  bool used[3] = {false, false, false};
  for (int ch = 0; ch < kChannels; ++ch) {
    if (!active[ch]) continue;
    Channel& c = channels_[ch];
    const Run run = EndRun(c, v[ch], plans[ch]);
    // Pan 0 still moves through its sample, into a sum nobody reads.
    const int pan = (c.maskL & 1) | (c.maskR & 2);
    const int slot = pan == 3 ? 0 : (pan == 1 ? 1 : (pan == 2 ? 2 : -1));
    int32_t* acc = slot < 0 ? nullptr : sums[slot];
    const bool first = slot >= 0 && !used[slot];
    if (slot >= 0) used[slot] = true;
    switch (c.divider) {
      case 4:
        ChannelAvx2<4>(c, v[ch], run, acc, first, frames);
        break;
      case 6:
        ChannelAvx2<6>(c, v[ch], run, acc, first, frames);
        break;
      case 8:
        ChannelAvx2<8>(c, v[ch], run, acc, first, frames);
        break;
      case 12:
        ChannelAvx2<12>(c, v[ch], run, acc, first, frames);
        break;
      default:
        ChannelAvx2<16>(c, v[ch], run, acc, first, frames);
        break;
    }
  }
  const int32_t* both = used[0] ? sums[0] : nullptr;
  if (onSilence) {
    avx2::StoreRuns(left, both, used[1] ? sums[1] : nullptr, frames);
    avx2::StoreRuns(right, both, used[2] ? sums[2] : nullptr, frames);
  } else {
    avx2::AddRuns(left, both, used[1] ? sums[1] : nullptr, frames);
    avx2::AddRuns(right, both, used[2] ? sums[2] : nullptr, frames);
  }
}

// A channel's frames of one chunk from its run `v` into `acc` (stored if `first`, else added;
// null: dropped). Whole cycles of 8-frame groups are computed: `acc` gets up to 23 values past
// `frames`.
template <int kDivider>
__attribute__((target("avx2"))) void Pcm8::ChannelAvx2(Channel& c, int32_t* v, const Run& run,
                                                       int32_t* acc, bool first, int frames) {
  if (acc == nullptr) return;
  avx2::Expand<kDivider, kRunValues>(v, run.crossed, run.phase, frames, c.correction, c.gain, acc,
                                     first);
}

}  // namespace zovi::sound
