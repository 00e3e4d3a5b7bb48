// MSM6258 decoding and the PCM8 mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "machine/sound/adpcm.h"
#include "machine/sound/pcm8.h"
#include "opm_test_util.h"

namespace zovi::sound {
namespace {

using testing::Db;
using testing::ToneAmplitude;

// Low nibble first, as the chip's data is packed, with the final step index appended: n bytes give
// 2n + 1 numbers.
std::vector<int> DecodeBytes(const std::vector<uint8_t>& bytes) {
  AdpcmDecoder d;
  d.Reset();
  std::vector<int> out;
  for (uint8_t b : bytes) {
    out.push_back(d.Decode(b & 15));
    out.push_back(d.Decode(b >> 4));
  }
  out.push_back(d.StepIndex());
  return out;
}

TEST(Adpcm, DecodesKnownSequencesFromReset) {
  // Signal after each nibble (low nibble first), then the final step index.
  EXPECT_EQ(DecodeBytes({0x77, 0x77, 0x08, 0x80}),
            (std::vector<int>{30, 93, 229, 522, 480, 518, 552, 521, 28}));
  // The first 7 at step 16 adds 2 + 4 + 8 + 16 = 30 and raises the index to 8. The 0 that follows
  // adds only an eighth of step 34, so 34, and lowers the index by one.
  EXPECT_EQ(DecodeBytes({0x07, 0x70, 0xFF}), (std::vector<int>{30, 34, 37, 89, -23, -266, 30}));
  // The sixth 7 would reach 1153 + 1357 = 2510, so the signal stops at 2047, while six rises of 8
  // bring the index exactly to its top, 48.
  EXPECT_EQ(DecodeBytes({0x77, 0x77, 0x77}), (std::vector<int>{30, 93, 229, 522, 1153, 2047, 48}));
}

TEST(Adpcm, StepTableIsSixteenTimesPowersOf1Point1AndSignalClampsAt12Bits) {
  // Each entry is rounded down: j = 8 gives 34.3, stored as 34. The small addend keeps a whole
  // result from falling just below itself in floating point.
  for (int j = 0; j < 49; ++j)
    EXPECT_EQ(kAdpcmStep[j], static_cast<int>(std::floor(16 * std::pow(1.1, j) + 1e-9))) << j;
  AdpcmDecoder d;
  // Six of these nibbles already reach both limits; the rest show that signal and index stay
  // there.
  for (int i = 0; i < 40; ++i) d.Decode(0xF);
  EXPECT_EQ(d.Signal(), -2048);
  EXPECT_EQ(d.StepIndex(), 48);
  d.Reset();
  EXPECT_EQ(d.Signal(), 0);
  EXPECT_EQ(d.StepIndex(), 0);
}

struct Out {
  std::vector<int32_t> left, right;
};

// The buffers must start at zero because Pcm8::Render adds to what they hold.
Out Render(Pcm8& pcm, int frames) {
  Out o{std::vector<int32_t>(frames, 0), std::vector<int32_t>(frames, 0)};
  pcm.Render(o.left.data(), o.right.data(), frames);
  return o;
}

const std::vector<uint8_t> kKnown = {0x77, 0x77, 0x08, 0x80};

TEST(Pcm8, HoldsEachDecodedValueForItsRatePeriod) {
  // 62 500 Hz over 3 906.25, 5 208.33, 7 812.5, 10 416.67 and 15 625 Hz.
  const double rates[5] = {3906.25, 62500.0 / 12, 7812.5, 62500.0 / 6, 15625};
  // The decoded 30 93 229 522 480 518 552 521 as the 10-bit DAC plays them.
  const std::vector<int> decoded = {28, 92, 228, 520, 480, 516, 552, 520};
  for (int r = 0; r < 5; ++r) {
    // Output frames per decoded value: 16, 12, 8, 6 and 4 for rate indexes 0 to 4. Rounding
    // removes the floating-point error of the divided rates.
    const int period = static_cast<int>(std::lround(62500 / rates[r]));
    Pcm8 pcm;
    pcm.Play(0, kKnown.data(), kKnown.size(), r, 8, 3, false);
    // The ten extra frames run past the last nibble, so the channel's end shows as silence and as
    // no longer busy.
    const Out o = Render(pcm, period * 8 + 10);
    for (int i = 0; i < period * 8; ++i)
      ASSERT_EQ(o.left[i], decoded[i / period] * 16) << "rate " << r << " sample " << i;
    EXPECT_EQ(o.left[period * 8], 0);
    EXPECT_FALSE(pcm.Busy(0));
  }
}

TEST(Pcm8, AdpcmPlaysThroughTheTenBitDacWhileTheDecoderKeepsTwelveBits) {
  // Decoded 30 34 37 89 -23 -266: the DAC drops the two lowest bits (negative values round
  // down), and each next value still steps from the full one (34 = 30 + 4, not 28 + 4).
  const std::vector<uint8_t> bytes = {0x07, 0x70, 0xFF};
  const int dac[6] = {28, 32, 36, 88, -24, -268};
  for (bool pcm8 : {true, false}) {
    for (bool correction : {false, true}) {
      Pcm8 pcm;
      pcm.SetMode(pcm8);
      pcm.Play(0, bytes.data(), bytes.size(), 4, 8, 3, correction);
      const Out o = Render(pcm, 24);
      // Reads the first frame of each four-frame period, where interpolation has not yet left the
      // value, so one table serves with and without correction.
      for (int k = 0; k < 6; ++k) EXPECT_EQ(o.left[4 * k], dac[k] * 16) << pcm8 << correction << k;
    }
  }
}

TEST(Pcm8, RateChangeAppliesToTheSoundingSample) {
  Pcm8 pcm;
  pcm.Play(0, kKnown.data(), kKnown.size(), 4, 8, 3, false);
  Render(pcm, 4);  // first value at rate 4
  // The first value's four frames are used up, so the second, 92, must now last 16 frames. A
  // restart would give 28, and the old rate would move on to 228 after four.
  pcm.SetRate(0, 0);
  const Out o = Render(pcm, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(o.left[i], 92 * 16);
  EXPECT_TRUE(pcm.Busy(0));
}

TEST(Pcm8, VolumeStepsFollowTheGainTable) {
  // Gains in sixteenths: volume 8 is unity, which is why the other tests use it. Volume 0 gives 28
  // * 2 = 56 and volume 15 gives 28 * 80 = 2240.
  const int gainX16[16] = {2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 64, 80};
  for (int v = 0; v < 16; ++v) {
    Pcm8 pcm;
    pcm.Play(3, kKnown.data(), kKnown.size(), 4, v, 3, false);
    const Out o = Render(pcm, 4);
    EXPECT_EQ(o.left[0], 28 * gainX16[v]) << v;  // 12-bit value * gain/16 * 16
  }
}

TEST(Pcm8, PanSelectsTheSides) {
  for (int pan = 0; pan < 4; ++pan) {
    Pcm8 pcm;
    pcm.Play(5, kKnown.data(), kKnown.size(), 4, 8, pan, false);
    const Out o = Render(pcm, 8);
    // Bit 0 of the pan opens the left side and bit 1 the right, so 0 is silent and 3 sounds on
    // both.
    EXPECT_EQ(o.left[0] != 0, (pan & 1) != 0) << pan;
    EXPECT_EQ(o.right[0] != 0, (pan & 2) != 0) << pan;
  }
}

TEST(Pcm8, RenderAddsEightChannels) {
  Pcm8 pcm;
  for (int ch = 0; ch < 8; ++ch) pcm.Play(ch, kKnown.data(), kKnown.size(), 4, 8, 3, false);
  // The left buffer starts at 1000 to show that the mix is added, not stored: 1000 + 8 * 448 =
  // 4584.
  Out o{std::vector<int32_t>(4, 1000), std::vector<int32_t>(4, 0)};
  pcm.Render(o.left.data(), o.right.data(), 4);
  EXPECT_EQ(o.left[0], 1000 + 8 * 28 * 16);
  pcm.Stop(2);
  EXPECT_FALSE(pcm.Busy(2));
  EXPECT_TRUE(pcm.Busy(3));
}

TEST(Pcm8, SingleModeSoundsChannelZeroOnly) {
  Pcm8 pcm;
  pcm.Play(1, kKnown.data(), kKnown.size(), 4, 8, 3, false);
  // Leaving PCM8 mode ends a channel already sounding, and a later Play on a channel other than 0
  // does not start.
  pcm.SetMode(false);
  EXPECT_FALSE(pcm.Busy(1));
  pcm.Play(2, kKnown.data(), kKnown.size(), 4, 8, 3, false);
  EXPECT_FALSE(pcm.Busy(2));
  // Rate indexes 5-7 play as ADPCM at 15.6 kHz there.
  pcm.Play(0, kKnown.data(), kKnown.size(), 6, 8, 3, false);
  const Out o = Render(pcm, 8);
  EXPECT_EQ(o.left[0], 28 * 16);
  EXPECT_EQ(o.left[4], 92 * 16);
}

TEST(Pcm8, LinearPcmRatesScaleIntoTheAdpcmRange) {
  // Two big-endian 16-bit samples. Each is shifted down by 4 to the 12-bit range, so 1234h becomes
  // 291 and FF00h becomes -16; 8-bit samples are multiplied by 16 instead.
  const std::vector<uint8_t> pcm16 = {0x12, 0x34, 0xFF, 0x00};  // 1234h, FF00h
  const std::vector<uint8_t> pcm8 = {0x40, 0xC0};
  Pcm8 pcm;
  pcm.Play(0, pcm16.data(), pcm16.size(), 5, 8, 1, false);
  pcm.Play(1, pcm8.data(), pcm8.size(), 6, 8, 2, false);
  // At four frames per sample both sounds end after frame 7. Opposite pans keep the two formats
  // apart in one render.
  const Out o = Render(pcm, 12);
  EXPECT_EQ(o.left[0], (0x1234 >> 4) * 16);
  EXPECT_EQ(o.left[4], (-256 >> 4) * 16);
  EXPECT_EQ(o.left[8], 0);
  EXPECT_EQ(o.right[0], 64 * 16 * 16);
  EXPECT_EQ(o.right[4], -64 * 16 * 16);
  // In PCM8 mode rate index 7 starts nothing, unlike in single mode.
  pcm.Play(2, pcm8.data(), pcm8.size(), 7, 8, 3, false);
  EXPECT_FALSE(pcm.Busy(2));
}

// Greedy ADPCM encoder: the nibble whose decode lands nearest the target.
std::vector<uint8_t> Encode(const std::vector<int>& target) {
  AdpcmDecoder d;
  std::vector<uint8_t> out((target.size() + 1) / 2, 0);
  for (size_t i = 0; i < target.size(); ++i) {
    int best = 0, bestErr = 1 << 30;
    for (int c = 0; c < 16; ++c) {
      // Each candidate is tried on a copy, since decoding changes signal and step index; only the
      // winner goes through the real decoder, which then stays in step with playback.
      AdpcmDecoder t = d;
      const int err = std::abs(t.Decode(static_cast<uint8_t>(c)) - target[i]);
      if (err < bestErr) bestErr = err, best = c;
    }
    d.Decode(static_cast<uint8_t>(best));
    // Even samples go into the low nibble, matching the order of decoding. With an odd count the
    // last high nibble stays 0.
    out[i / 2] |= static_cast<uint8_t>(best << (4 * (i & 1)));
  }
  return out;
}

TEST(Pcm8, FirstOrderCorrectionRemovesImagesAndKeepsTheWaveform) {
  // A 200 Hz sine at 3 906.25 Hz: the hold's first image is at 3 906.25 - 200 Hz.
  std::vector<int> sine(3906);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<int>(1500 * std::sin(2 * std::numbers::pi * 200 * i / 3906.25));
  const auto data = Encode(sine);
  auto render = [&](bool correction) {
    Pcm8 pcm;
    pcm.Play(0, data.data(), data.size(), 0, 8, 3, correction);
    // 3900 periods of 16 frames stop short of the 3906 encoded values, so the end of the data
    // never enters the spectra.
    return Render(pcm, 16 * 3900).left;
  };
  const auto hold = render(false), linear = render(true);
  // Same decoded values at the start of each period, interpolated between.
  for (size_t k = 0; k + 1 < 3900; ++k) {
    ASSERT_EQ(linear[16 * k], hold[16 * k]) << k;
    // Frame 8 of 16 is halfway between two values; the tolerance of 1 covers integer rounding.
    const int32_t mid = (hold[16 * k] + hold[16 * (k + 1)]) / 2;
    ASSERT_NEAR(linear[16 * k + 8], mid, 1) << k;
  }
  const double f = 200, image = 3906.25 - 200;
  EXPECT_NEAR(Db(ToneAmplitude(linear, f) / ToneAmplitude(hold, f)), 0.0, 0.5);
  // A hold weakens the image by about 200 / 3706.25, or -25 dB, and linear interpolation by about
  // twice that in decibels, which leaves room for both limits below.
  const double holdImage = Db(ToneAmplitude(hold, image) / ToneAmplitude(hold, f));
  const double linearImage = Db(ToneAmplitude(linear, image) / ToneAmplitude(linear, f));
  EXPECT_GT(holdImage, -35);
  EXPECT_LT(linearImage, holdImage - 15);
}

}  // namespace
}  // namespace zovi::sound
