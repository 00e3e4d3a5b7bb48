#include "banks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drum_synth.h"
#include "machine/sound/adpcm.h"

namespace zovi::tools {
namespace {

uint32_t Be32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
}

std::vector<double> Decode(const std::vector<uint8_t>& adpcm) {
  sound::AdpcmDecoder d;
  d.Reset();
  std::vector<double> out;
  for (uint8_t b : adpcm) {
    out.push_back(d.Decode(b & 15) / 2048.0);
    out.push_back(d.Decode(b >> 4) / 2048.0);
  }
  return out;
}

// Every entry's start and length land on its data: the first right after the 768-byte table,
// each next one right after the one before, the last at the end of the file.
TEST(PdxBank, HeaderPointsAtEachSampleInTurn) {
  for (const PdxBank& bank : {DrumBank(), Pcm8Bank()}) {
    const auto file = bank.Build();
    uint32_t next = 768;
    for (int i = 0; i < kPdxEntries; ++i) {
      const uint32_t start = Be32(file, size_t(8 * i)), length = Be32(file, size_t(8 * i + 4));
      const auto& sample = bank.Sample(i);
      EXPECT_EQ(length, sample.size()) << i;
      if (sample.empty()) {
        EXPECT_EQ(start, 0u) << i;
        continue;
      }
      EXPECT_EQ(start, next) << i;
      EXPECT_TRUE(std::equal(sample.begin(), sample.end(), file.begin() + start)) << i;
      next = start + length;
    }
    EXPECT_EQ(next, file.size());
  }
}

TEST(PdxBank, RefusesEntriesOutsideTheTableAndOversizedSamples) {
  PdxBank bank;
  EXPECT_FALSE(bank.Set(-1, {1}));
  EXPECT_FALSE(bank.Set(96, {1}));
  EXPECT_FALSE(bank.Set(0, std::vector<uint8_t>(0x10000)));
  EXPECT_TRUE(bank.Set(95, std::vector<uint8_t>(0xFFFF)));
  EXPECT_EQ(bank.Build().size(), 768u + 0xFFFF);
}

TEST(DemoBanks, HoldTheDrumKitAndAMalletAtEveryNoteOfItsRange) {
  const PdxBank drums = DrumBank(), pcm8 = Pcm8Bank();
  for (int i = 0; i < kPdxEntries; ++i) {
    const bool drum = i <= 5;
    const bool mallet = i >= kFirstMalletNote && i <= kLastMalletNote;
    EXPECT_EQ(!drums.Sample(i).empty(), drum) << i;
    EXPECT_EQ(!pcm8.Sample(i).empty(), drum || mallet) << i;
  }
}

double Power(const std::vector<double>& x, size_t from, size_t to, double hz) {
  double re = 0, im = 0;
  for (size_t i = from; i < to; ++i) {
    const double w = 2 * std::numbers::pi * hz * double(i) / kSampleRateHz;
    re += x[i] * std::cos(w);
    im += x[i] * std::sin(w);
  }
  return re * re + im * im;
}

// Through the chip's decoder each mallet sounds at the pitch of its note (index + 15 = MIDI),
// louder there than a semitone either side.
TEST(DemoBanks, MalletSamplesAreTunedToTheirNote) {
  const PdxBank bank = Pcm8Bank();
  for (int n : {kFirstMalletNote, 54, kLastMalletNote}) {
    const auto x = Decode(bank.Sample(n));
    const double hz = 440.0 * std::pow(2.0, (n + 15 - 69) / 12.0);
    const double at = Power(x, 200, 3000, hz);
    EXPECT_GT(at, 4 * Power(x, 200, 3000, hz * std::pow(2.0, 1 / 12.0))) << n;
    EXPECT_GT(at, 4 * Power(x, 200, 3000, hz / std::pow(2.0, 1 / 12.0))) << n;
  }
}

// The encoded drums keep their shape: the decoded kick follows the synthesised one closely.
TEST(DemoBanks, EncodedDrumsFollowTheSynthesisedSound) {
  const auto pcm = SynthKick();
  const auto x = Decode(DrumBank().Sample(0));
  ASSERT_GE(x.size(), pcm.size());
  double err = 0, sig = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    const double want = pcm[i] / 32768.0;
    err += (x[i] - want) * (x[i] - want);
    sig += want * want;
  }
  EXPECT_LT(err, sig * 0.01);  // better than 20 dB signal to error
}

}  // namespace
}  // namespace zovi::tools
