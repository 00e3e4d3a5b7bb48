// The output stage alone: both paths of both sides through their filters (or their gains only)
// into the limited sum, in blocks of the sound system's size. Counter `realtime`: seconds of
// audio per second of CPU.
#include "machine/sound/output_stage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "machine/sound/sound_system.h"

namespace {

using zovi::sound::kNativeRate;
using zovi::sound::OutputFilter;
using zovi::sound::OutputStage;
using zovi::sound::SoundSystem;

void BM_OutputStage(benchmark::State& state) {
  constexpr int kBlock = SoundSystem::kBlock;
  std::vector<int32_t> in[4];
  std::mt19937 rng(1);
  std::uniform_int_distribution<int32_t> level(-20000, 20000);
  for (auto& v : in) {
    v.resize(kBlock);
    for (int32_t& x : v) x = level(rng);
  }
  std::vector<float> left(kBlock), right(kBlock);
  OutputStage stage;
  stage.SetFilter(state.range(0) ? OutputFilter::kX68000 : OutputFilter::kNone);
  for (auto _ : state) {
    stage.Process(in[0].data(), in[1].data(), in[2].data(), in[3].data(), left.data(), right.data(),
                  kBlock, 1.0f / 32768);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(kBlock) / kNativeRate,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OutputStage)->ArgName("filtered")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
