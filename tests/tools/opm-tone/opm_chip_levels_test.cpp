// The chip against a die-level model: the harmonics, spectral peaks and noise bands of patches
// on every algorithm (with the delayed modulation connections and the DAC's truncation) within
// 1 dB of the model's levels.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "machine/sound/opm.h"
#include "opm_chip_patches.h"
#include "opm_script.h"
#include "spectrum.h"

namespace zovi::sound {
namespace testing {

// (gtest names a failing case's parameter with it)
void PrintTo(const ChipPatch& patch, std::ostream* os) {
  *os << patch.name;
}

}  // namespace testing
namespace {

using testing::ChipLevel;
using testing::ChipMeasure;
using testing::ChipPatch;
using testing::ChipPatches;

constexpr double kRate = kNativeRate;
constexpr double kToleranceDb = 1.0;

// The patch as a register script: set-up writes, the lead-in, the key-on, the held note up to
// the end of the measured stretch.
std::vector<OpmScriptStep> Script(const ChipPatch& patch) {
  std::vector<OpmScriptStep> steps;
  for (const uint16_t w : patch.setup)
    steps.push_back(
        {OpmScriptStep::kWrite, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w & 0xFF), 0});
  steps.push_back({OpmScriptStep::kRender, 0, 0, testing::kChipKeyOnSample});
  steps.push_back({OpmScriptStep::kWrite, 0x08, patch.keyOn, 0});
  steps.push_back(
      {OpmScriptStep::kRender, 0, 0,
       testing::kChipMeasureFrom + testing::kChipMeasureLength - testing::kChipKeyOnSample});
  return steps;
}

// The measured stretch of the left side.
std::vector<int32_t> RenderLeft(const ChipPatch& patch) {
  Opm opm;
  std::vector<int32_t> left;
  PlayOpmScript(opm, Script(patch), [&](const int32_t* l, const int32_t*, int n) {
    left.insert(left.end(), l, l + n);
  });
  return {left.begin() + testing::kChipMeasureFrom, left.end()};
}

// Our level of each of the patch's components, measured as the model's were.
std::vector<double> Measure(const ChipPatch& patch) {
  const std::vector<int32_t> x = RenderLeft(patch);
  std::vector<double> levels;
  if (patch.measure == ChipMeasure::kOctaveBands) {
    const std::vector<double> power = testing::WelchSpectrum(x, 4096);
    for (const ChipLevel& band : patch.levels)
      levels.push_back(
          testing::BandDbFs(power, band.hz / std::sqrt(2.0), band.hz * std::sqrt(2.0), kRate));
  } else {
    const std::vector<double> amplitude = testing::FlatTopSpectrum(x);
    for (const ChipLevel& c : patch.levels)
      levels.push_back(testing::ComponentDbFs(amplitude, c.hz, kRate));
  }
  return levels;
}

// Measured once for all tests.
const std::map<std::string, std::vector<double>>& Measured() {
  static const std::map<std::string, std::vector<double>> measured = [] {
    std::map<std::string, std::vector<double>> m;
    for (const ChipPatch& patch : ChipPatches()) m[patch.name] = Measure(patch);
    return m;
  }();
  return measured;
}

class OpmChipLevels : public ::testing::TestWithParam<ChipPatch> {};

// Every component above -70 dBFS, where the truncation noise of the DAC cannot blur it, within
// 1 dB. The worst differences of each patch (all components, those above -70 dBFS) go into the
// test's record.
TEST_P(OpmChipLevels, ComponentsAboveMinus70DbfsMatchTheDieLevelModel) {
  const ChipPatch& patch = GetParam();
  const std::vector<double>& ours = Measured().at(patch.name);
  double worst = 0, worstLoud = 0;
  for (size_t i = 0; i < patch.levels.size(); ++i) {
    const ChipLevel& expected = patch.levels[i];
    const double off = std::abs(ours[i] - expected.dbfs);
    worst = std::max(worst, off);
    if (expected.dbfs > -70) {
      worstLoud = std::max(worstLoud, off);
      EXPECT_NEAR(ours[i], expected.dbfs, kToleranceDb) << expected.hz << " Hz";
    }
  }
  RecordProperty("worst_db", std::to_string(worst));
  RecordProperty("worst_db_above_minus70", std::to_string(worstLoud));
}

INSTANTIATE_TEST_SUITE_P(DieLevelModel, OpmChipLevels, ::testing::ValuesIn(ChipPatches()),
                         [](const ::testing::TestParamInfo<ChipPatch>& info) {
                           return std::string(info.param.name);
                         });

// Down to -90 dBFS (the DAC's truncation noise and the smallest products) at least 90% of all
// listed components within 1 dB.
TEST(OpmChipLevelsOverall, NinetyPercentOfAllComponentsMatchTheDieLevelModel) {
  int within = 0, total = 0;
  for (const ChipPatch& patch : ChipPatches()) {
    const std::vector<double>& ours = Measured().at(patch.name);
    for (size_t i = 0; i < patch.levels.size(); ++i, ++total)
      within += std::abs(ours[i] - patch.levels[i].dbfs) <= kToleranceDb;
  }
  EXPECT_GE(within, 0.9 * total) << within << " of " << total;
}

}  // namespace
}  // namespace zovi::sound
