// PCM8 against a plain sample-by-sample model: random plays, volume, pan and rate changes and
// random render lengths (1 sample to several chunks) must give the same sums bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "machine/sound/adpcm.h"
#include "machine/sound/pcm8.h"
#include "machine/sound/pcm8_avx2.h"

namespace zovi::sound {
namespace {

// One channel of the model: the whole sample decoded up front, stepped one native sample at a
// time.
struct ModelChannel {
  std::vector<int32_t> values;
  size_t k = 0;
  int phase = 0, divider = 4, rate = 0, gain = 16;
  int32_t maskL = -1, maskR = -1;
  bool correction = false, active = false;
};

int FormatOf(int rate) {
  return rate == 5 ? 1 : (rate == 6 ? 2 : 0);
}

std::vector<int32_t> Decode(const std::vector<uint8_t>& data, int format) {
  std::vector<int32_t> out;
  if (format == 0) {
    AdpcmDecoder d;
    for (uint8_t byte : data) {
      out.push_back(AdpcmDac(d.Decode(byte & 15)));
      out.push_back(AdpcmDac(d.Decode(byte >> 4)));
    }
  } else if (format == 1) {
    for (size_t i = 0; i + 1 < data.size(); i += 2)
      out.push_back(static_cast<int16_t>((data[i] << 8) | data[i + 1]) >> 4);
  } else {
    for (uint8_t byte : data) out.push_back(static_cast<int8_t>(byte) * 16);
  }
  return out;
}

void SetModelPan(ModelChannel& m, int pan) {
  m.maskL = (pan & 1) ? -1 : 0;
  m.maskR = (pan & 2) ? -1 : 0;
}

void StepModel(std::array<ModelChannel, 8>& model, int32_t& left, int32_t& right) {
  left = right = 0;
  for (ModelChannel& m : model) {
    if (!m.active) continue;
    const int32_t cur = m.values[m.k];
    const int32_t ahead = m.k + 1 < m.values.size() ? m.values[m.k + 1] : 0;
    const int32_t y = m.correction
                          ? (cur * m.divider + (ahead - cur) * m.phase) * m.gain / m.divider
                          : cur * m.gain;
    left += y & m.maskL;
    right += y & m.maskR;
    if (++m.phase == m.divider) {
      m.phase = 0;
      if (++m.k == m.values.size()) m.active = false;
    }
  }
}

// Samples of random bytes, one per length.
std::vector<std::vector<uint8_t>> RandomSamples(std::mt19937& rng,
                                                std::initializer_list<size_t> lengths) {
  std::vector<std::vector<uint8_t>> samples;
  for (size_t bytes : lengths) {
    std::vector<uint8_t> s(bytes);
    for (uint8_t& b : s) b = static_cast<uint8_t>(rng());
    samples.push_back(s);
  }
  return samples;
}

TEST(Pcm8, MatchesASampleBySampleModelHoweverTheRenderIsCut) {
  std::mt19937 rng(20261220);
  std::vector<std::vector<uint8_t>> samples = RandomSamples(rng, {1, 2, 3, 7, 40, 333, 1500, 5000});
  // Full-scale swings in every encoding: 12-bit extremes times the largest gain.
  std::vector<uint8_t> swing;
  for (int i = 0; i < 300; ++i) swing.push_back(i % 2 ? 0x7F : 0x80);
  samples.push_back(swing);
  std::vector<uint8_t> climb(200, 0x77);
  climb.insert(climb.end(), 200, 0xFF);
  climb.insert(climb.end(), 200, 0x77);
  samples.push_back(climb);
  Pcm8 pcm;
  std::array<ModelChannel, 8> model;
  std::vector<int32_t> left, right;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 3000; ++round) {
    const int ch = pick(8);
    ModelChannel& m = model[ch];
    switch (pick(6)) {
      case 0:
      case 1: {
        const auto& data = samples[pick(static_cast<int>(samples.size()))];
        const int rate = pick(7), volume = pick(16), pan = pick(4);
        const bool correction = pick(2) != 0;
        pcm.Play(ch, data.data(), data.size(), rate, volume, pan, correction);
        m = ModelChannel{};
        m.rate = rate;
        m.divider = kPcmRateDivider[rate];
        m.values = Decode(data, FormatOf(rate));
        m.gain = kPcm8GainX16[volume];
        SetModelPan(m, pan);
        m.correction = correction;
        m.active = !m.values.empty();
        break;
      }
      case 2: {
        const int volume = pick(16);
        pcm.SetVolume(ch, volume);
        m.gain = kPcm8GainX16[volume];
        break;
      }
      case 3: {
        const int pan = pick(4);
        pcm.SetPan(ch, pan);
        SetModelPan(m, pan);
        break;
      }
      case 4: {
        // A rate of the same encoding (ADPCM 0-4) keeps the sample sounding.
        if (FormatOf(m.rate) != 0) break;
        const int rate = pick(5);
        pcm.SetRate(ch, rate);
        m.rate = rate;
        m.divider = kPcmRateDivider[rate];
        m.phase = std::min(m.phase, m.divider - 1);
        break;
      }
      case 5:
        if (pick(8) == 0) {
          pcm.Stop(ch);
          m.active = false;
        }
        break;
    }
    const int frames = pick(4) == 0 ? 1 + pick(3000) : 1 + pick(40);
    left.assign(frames, 0);
    right.assign(frames, 0);
    pcm.Render(left.data(), right.data(), frames);
    for (int i = 0; i < frames; ++i) {
      int32_t l = 0, r = 0;
      StepModel(model, l, r);
      ASSERT_EQ(left[i], l) << "round " << round << " sample " << i;
      ASSERT_EQ(right[i], r) << "round " << round << " sample " << i;
    }
    for (int c = 0; c < 8; ++c) ASSERT_EQ(pcm.Busy(c), model[c].active) << round << " " << c;
  }
}

// Render picks the vector path where the processor has one; it must add exactly what the
// portable fallback adds, onto whatever the buffers hold, for every rate, pan and mode.
TEST(Pcm8, RenderMatchesThePortableRenderOnRandomUse) {
  std::mt19937 rng(5201);
  std::vector<std::vector<uint8_t>> samples = RandomSamples(rng, {1, 2, 5, 64, 777, 4000, 40000});
  Pcm8 fast, portable;
  std::vector<int32_t> left, right, refLeft, refRight;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 4000; ++round) {
    const int ch = pick(8);
    switch (pick(7)) {
      case 0:
      case 1: {
        const auto& data = samples[pick(static_cast<int>(samples.size()))];
        const int rate = pick(8), volume = pick(16), pan = pick(4);
        const bool correction = pick(2) != 0;
        fast.Play(ch, data.data(), data.size(), rate, volume, pan, correction);
        portable.Play(ch, data.data(), data.size(), rate, volume, pan, correction);
        break;
      }
      case 2: {
        const int volume = pick(16);
        fast.SetVolume(ch, volume);
        portable.SetVolume(ch, volume);
        break;
      }
      case 3: {
        const int pan = pick(4);
        fast.SetPan(ch, pan);
        portable.SetPan(ch, pan);
        break;
      }
      case 4: {
        const int rate = pick(8);
        fast.SetRate(ch, rate);
        portable.SetRate(ch, rate);
        break;
      }
      case 5:
        if (pick(8) == 0) {
          fast.Stop(ch);
          portable.Stop(ch);
        }
        break;
      case 6:
        if (pick(50) == 0) {
          const bool pcm8 = pick(4) != 0;
          fast.SetMode(pcm8);
          portable.SetMode(pcm8);
        }
        break;
    }
    const int frames = pick(4) == 0 ? 1 + pick(5000) : 1 + pick(40);
    left.resize(frames);
    right.resize(frames);
    for (int i = 0; i < frames; ++i) {
      left[i] = static_cast<int32_t>(rng() % 65536) - 32768;
      right[i] = static_cast<int32_t>(rng() % 65536) - 32768;
    }
    refLeft = left;
    refRight = right;
    fast.Render(left.data(), right.data(), frames);
    portable.RenderPortable(refLeft.data(), refRight.data(), frames);
    ASSERT_EQ(left, refLeft) << "round " << round;
    ASSERT_EQ(right, refRight) << "round " << round;
    for (int c = 0; c < 8; ++c) ASSERT_EQ(fast.Busy(c), portable.Busy(c)) << round << " " << c;
  }
}

// The vector path decodes the ADPCM of all channels side by side; every channel busy with ADPCM
// at its own rate, samples ending at odd codes and at every distance from the end of a chunk,
// and codes that drive the signal into both clamps and the step index to both ends.
TEST(Pcm8, RenderMatchesThePortableRenderWithEveryChannelOnAdpcm) {
  std::mt19937 rng(7310);
  std::vector<std::vector<uint8_t>> samples;
  for (size_t bytes : {1, 2, 3, 17, 128, 129, 130, 1001, 4097, 40001}) {
    std::vector<uint8_t> s(bytes);
    for (size_t i = 0; i < bytes; ++i) {
      // Stretches of largest steps up, largest steps down, smallest steps, and noise.
      const size_t stretch = (i / 300) % 4;
      s[i] = stretch == 0   ? 0x77
             : stretch == 1 ? 0xFF
             : stretch == 2 ? static_cast<uint8_t>(rng() & 0x33)
                            : static_cast<uint8_t>(rng());
    }
    samples.push_back(s);
  }
  // Both ways the vector path can decode: all channels in lockstep (the longest past the others
  // on its own), or one by one.
  for (const bool lockstep : {true, false}) {
    SCOPED_TRACE(lockstep ? "lockstep decode" : "channel by channel");
    Pcm8 fast, portable;
    fast.UseLockstepDecode(lockstep);
    std::vector<int32_t> left, right, refLeft, refRight;
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 600; ++round) {
      for (int ch = 0; ch < 8; ++ch) {
        if (fast.Busy(ch) && pick(30) != 0) continue;
        const auto& data = samples[pick(static_cast<int>(samples.size()))];
        const int rate = pick(5), volume = pick(16), pan = pick(4);
        const bool correction = pick(2) != 0;
        fast.Play(ch, data.data(), data.size(), rate, volume, pan, correction);
        portable.Play(ch, data.data(), data.size(), rate, volume, pan, correction);
      }
      const int frames = pick(3) == 0 ? 1 + pick(3000) : 1 + pick(64);
      left.assign(frames, 0);
      right.assign(frames, 0);
      refLeft = left;
      refRight = right;
      fast.Render(left.data(), right.data(), frames);
      portable.RenderPortable(refLeft.data(), refRight.data(), frames);
      ASSERT_EQ(left, refLeft) << "round " << round;
      ASSERT_EQ(right, refRight) << "round " << round;
      for (int c = 0; c < 8; ++c) ASSERT_EQ(fast.Busy(c), portable.Busy(c)) << round << " " << c;
    }
  }
}

// Rendering onto silence stores exactly what Render adds, whatever the buffers held: with
// every pan, with channels ending inside a render, and with nothing sounding at all.
TEST(Pcm8, RenderOnSilenceStoresWhatRenderAdds) {
  std::mt19937 rng(4403);
  std::vector<std::vector<uint8_t>> samples = RandomSamples(rng, {1, 3, 100, 2000});
  Pcm8 adding, storing;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 2000; ++round) {
    if (pick(3) == 0) {
      const int ch = pick(8);
      const auto& data = samples[pick(static_cast<int>(samples.size()))];
      const int rate = pick(8), volume = pick(16), pan = pick(4);
      const bool correction = pick(2) != 0;
      adding.Play(ch, data.data(), data.size(), rate, volume, pan, correction);
      storing.Play(ch, data.data(), data.size(), rate, volume, pan, correction);
    }
    const int frames = pick(4) == 0 ? 1 + pick(3000) : 1 + pick(50);
    std::vector<int32_t> left(frames), right(frames), sumL(frames), sumR(frames);
    for (int i = 0; i < frames; ++i) {
      left[i] = static_cast<int32_t>(rng() % 65536) - 32768;
      right[i] = static_cast<int32_t>(rng() % 65536) - 32768;
      sumL[i] = static_cast<int32_t>(rng());
      sumR[i] = static_cast<int32_t>(rng());
    }
    const std::vector<int32_t> beforeL = left, beforeR = right;
    adding.Render(left.data(), right.data(), frames);
    storing.RenderOnSilence(sumL.data(), sumR.data(), frames);
    for (int i = 0; i < frames; ++i) {
      ASSERT_EQ(sumL[i], left[i] - beforeL[i]) << "round " << round << " frame " << i;
      ASSERT_EQ(sumR[i], right[i] - beforeR[i]) << "round " << round << " frame " << i;
    }
  }
}

// The vector path's quotients for the dividers that are no powers of two (taken by a float
// product), against the integer division over every value an interpolated sample can reach.
template <int kDivider>
__attribute__((target("avx2"))) int QuotientMismatches() {
  constexpr int kLimit = 2048 * 16 * 80;
  int bad = 0;
  for (int x = -kLimit; x <= kLimit; x += 8) {
    const __m256i v =
        _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    alignas(32) int32_t q[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(q), avx2::Quotient<kDivider>(v));
    for (int l = 0; l < 8; ++l) bad += q[l] != (x + l) / kDivider;
  }
  return bad;
}

TEST(Pcm8, VectorQuotientsEqualTheIntegerDivisionOverTheWholeRange) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
  EXPECT_EQ(QuotientMismatches<6>(), 0);
  EXPECT_EQ(QuotientMismatches<12>(), 0);
  EXPECT_EQ(QuotientMismatches<8>(), 0);
}

}  // namespace
}  // namespace zovi::sound
