// 8 FM channels with the LFO on, re-keyed every 0.25 s: 60 s of audio at the native rate
// (240 quarter seconds of 15 625 samples, in pieces of 256 and a last one of 9).
// Counter `realtime`: seconds of audio rendered per second of CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "machine/sound/opm.h"

namespace {

using zovi::sound::kNativeRate;
using zovi::sound::Opm;

// A four-operator voice per channel with a different algorithm, feedback and pitch each, the
// LFO (triangle, PMD and AMD) reaching every channel.
void SetUp(Opm& opm) {
  opm.Write(0x18, 0xC8);
  opm.Write(0x19, 0x7F);
  opm.Write(0x19, 0xC0);
  opm.Write(0x1B, 0x02);
  for (int ch = 0; ch < 8; ++ch) {
    opm.Write(0x20 + ch, static_cast<uint8_t>(0xC0 | (ch << 3) | ch));
    opm.Write(0x28 + ch, static_cast<uint8_t>(0x20 + 9 * ch));
    opm.Write(0x30 + ch, 0x14);
    opm.Write(0x38 + ch, 0x31);
    for (int k = 0; k < 4; ++k) {
      const int s = ch + 8 * k;
      opm.Write(0x40 + s, static_cast<uint8_t>(0x10 * (k & 3) + 1 + k));
      opm.Write(0x60 + s, static_cast<uint8_t>(k == 3 ? 0x08 : 0x20));
      opm.Write(0x80 + s, static_cast<uint8_t>(0x40 | (24 + k)));
      opm.Write(0xA0 + s, static_cast<uint8_t>(0x80 | 8));
      opm.Write(0xC0 + s, 0x04);
      opm.Write(0xE0 + s, 0x47);
    }
  }
}

void BM_OpmFm(benchmark::State& state) {
  constexpr int kSeconds = 60;
  constexpr int kKeyEvery = kNativeRate / 4;
  constexpr int kChunk = 256;
  std::vector<int32_t> left(kChunk), right(kChunk);
  Opm opm;
  SetUp(opm);
  for (auto _ : state) {
    for (int t = 0; t < kSeconds * kNativeRate; t += kKeyEvery) {
      for (int ch = 0; ch < 8; ++ch) {
        opm.Write(0x08, static_cast<uint8_t>(ch));
        opm.Write(0x08, static_cast<uint8_t>(0x78 | ch));
      }
      for (int done = 0; done < kKeyEvery; done += kChunk) {
        opm.Render(left.data(), right.data(), std::min(kChunk, kKeyEvery - done));
        benchmark::DoNotOptimize(left.data());
      }
    }
  }
  state.SetLabel(zovi::sound::OpmKernelName());
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(kSeconds),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OpmFm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
