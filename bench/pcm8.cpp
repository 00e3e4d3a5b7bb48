// PCM8 with all 8 channels sounding (mixed rates, half with first-order correction): 60 s of
// audio at the native rate. Counter `realtime`: seconds of audio per second of CPU.
#include "machine/sound/pcm8.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "machine/sound/opm.h"

namespace {

using zovi::sound::kNativeRate;
using zovi::sound::Pcm8;

void BM_Pcm8(benchmark::State& state) {
  constexpr int kSeconds = 60;
  constexpr int kChunk = 256;
  std::vector<uint8_t> sample(40000);
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<uint8_t>(i * 37 + (i >> 5));
  std::vector<int32_t> left(kChunk), right(kChunk);
  Pcm8 pcm;
  for (auto _ : state) {
    for (int t = 0; t < kSeconds * kNativeRate; t += kChunk) {
      for (int ch = 0; ch < 8; ++ch)
        if (!pcm.Busy(ch)) pcm.Play(ch, sample.data(), sample.size(), ch % 5, 8 + ch, 3, ch & 1);
      std::fill(left.begin(), left.end(), 0);
      std::fill(right.begin(), right.end(), 0);
      pcm.Render(left.data(), right.data(), kChunk);
      benchmark::DoNotOptimize(left.data());
    }
  }
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(kSeconds),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Pcm8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
