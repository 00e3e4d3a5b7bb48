#include "adpcm_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "machine/sound/adpcm.h"

namespace zovi::tools {
namespace {

// Decodes as the chip does: from reset, the low nibble of each byte first; 16-bit scale.
std::vector<int> Decode(const std::vector<uint8_t>& bytes) {
  sound::AdpcmDecoder d;
  d.Reset();
  std::vector<int> out;
  for (uint8_t b : bytes) {
    out.push_back(d.Decode(b & 15) * 16);
    out.push_back(d.Decode(b >> 4) * 16);
  }
  return out;
}

std::vector<int16_t> Tone(double hz, double level, size_t n, bool square = false) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    const double s = std::sin(2 * std::numbers::pi * hz * double(i) / 15625.0);
    v[i] = int16_t(std::lround((square ? (s >= 0 ? 1.0 : -1.0) : s) * level * 32767));
  }
  return v;
}

struct RoundTrip {
  const char* name;
  double hz, level;
  bool square;
  double maxRmsError;  // fraction of full scale, after the first 10 ms
};

class AdpcmRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(AdpcmRoundTrip, DecodesBackCloseToTheInput) {
  const RoundTrip c = GetParam();
  const auto pcm = Tone(c.hz, c.level, 4000, c.square);
  const auto decoded = Decode(EncodeAdpcm(pcm));
  ASSERT_EQ(decoded.size(), pcm.size());
  double sum = 0;
  const size_t settle = 156;
  for (size_t i = settle; i < pcm.size(); ++i) sum += std::pow(decoded[i] - pcm[i], 2);
  const double rms = std::sqrt(sum / double(pcm.size() - settle)) / 32768.0;
  EXPECT_LT(rms, c.maxRmsError) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, AdpcmRoundTrip,
    ::testing::Values(RoundTrip{"sine 440 Hz, -6 dB", 440, 0.5, false, 0.01},
                      RoundTrip{"sine 110 Hz, full scale", 110, 1.0, false, 0.01},
                      RoundTrip{"sine 2500 Hz, -12 dB", 2500, 0.25, false, 0.03},
                      RoundTrip{"silence", 440, 0.0, false, 0.002}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A full-scale square: the decoder can only slew to each edge, but the encoder must then sit
// on the clamped 12-bit limits, never wrapping or ringing around them.
TEST(AdpcmEncoder, SettlesOnTheTwelveBitLimitsOfAFullScaleSquare) {
  const auto pcm = Tone(200, 1.0, 2000, true);
  const auto decoded = Decode(EncodeAdpcm(pcm));
  int checked = 0;
  for (size_t i = 8; i < pcm.size(); ++i) {
    if (pcm[i - 8] != pcm[i]) continue;  // within 8 samples of an edge
    EXPECT_NEAR(decoded[i], pcm[i], 16) << i;
    ++checked;
  }
  EXPECT_GT(checked, 1500);
}

// Feeding the encoder the exact signal a code sequence decodes to must give back that sequence:
// the worked decoding examples, with the low nibble played first.
TEST(AdpcmEncoder, ReproducesTheCodesOfAnExactlyReachableSignal) {
  struct Case {
    std::vector<int> signal;  // 12-bit
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {{{30, 93, 229, 522, 480, 518, 552, 521}, {0x77, 0x77, 0x08, 0x80}},
                        {{30, 34, 37, 89, -23, -266}, {0x07, 0x70, 0xFF}}};
  for (const Case& c : cases) {
    std::vector<int16_t> pcm;
    for (int x : c.signal) pcm.push_back(int16_t(x * 16));
    EXPECT_EQ(EncodeAdpcm(pcm), c.bytes);
  }
}

TEST(AdpcmEncoder, PadsAnOddCountToWholeBytes) {
  const std::vector<int16_t> three = {480, 1488, 3664};  // 30, 93, 229 at 12 bits
  const auto bytes = EncodeAdpcm(three);
  ASSERT_EQ(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0x77);
  EXPECT_EQ(bytes[1] & 15, 7);
  EXPECT_TRUE(EncodeAdpcm({}).empty());
}

}  // namespace
}  // namespace zovi::tools
