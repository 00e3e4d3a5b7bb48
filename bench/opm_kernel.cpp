// The OPM operator kernel alone (the one RenderOpmLanes picks for this processor), on random
// audible lane states, for the call lengths the chip renders: full 64-sample chunks, the
// pieces a caller's block leaves (43), 14-sample and 3-sample slivers between register writes.
// ZOVI_OPM_KERNEL picks another kernel.
// Counter `ns_per_sample`: nanoseconds of CPU per rendered sample of all eight channels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "machine/sound/opm_lanes.h"
#include "machine/sound/opm_tables.h"

namespace {

using zovi::sound::OpmLanes;
using zovi::sound::OpmTables;

// Every operator audible, algorithms, carriers, feedback and pans at random.
OpmLanes AudibleLanes(std::mt19937& rng) {
  auto mask = [&] { return (rng() & 1) ? -1 : 0; };
  OpmLanes a;
  std::memset(&a, 0, sizeof a);
  for (int c = 0; c < 8; ++c) {
    zovi::sound::SetOpmAlgorithm(a, c, static_cast<int>(rng() % 8));
    for (int k = 0; k < 4; ++k) {
      a.phase[k][c] = static_cast<int32_t>(rng() & 0xFFFFF);
      a.inc[k][c] = static_cast<int32_t>(rng() & 0x3FFF);
      a.egAtt[k][c] = static_cast<int32_t>((rng() % 256) << 2);
      a.outMask[k][c] = k == 3 ? -1 : mask();
    }
    const int fb = static_cast<int>(rng() % 8);
    a.fbShift[c] = fb ? 10 - fb : 0;
    a.fbMask[c] = fb ? -1 : 0;
    a.panL[c] = a.panR[c] = -1;
  }
  return a;
}

void BM_OpmKernel(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  constexpr int kSamples = 1 << 16;  // per iteration, in calls of `frames`
  std::mt19937 rng(2024);
  OpmLanes lanes = AudibleLanes(rng);
  std::vector<int32_t> noise(64, 0), left(64), right(64);
  const OpmTables& tables = OpmTables::Get();
  for (auto _ : state) {
    for (int done = 0; done + frames <= kSamples; done += frames) {
      zovi::sound::RenderOpmLanes(lanes, tables, noise.data(), zovi::sound::kNoOpmEgSteps,
                                  left.data(), right.data(), frames);
      benchmark::DoNotOptimize(left.data());
    }
  }
  state.SetLabel(zovi::sound::OpmKernelName());
  const double samples = static_cast<double>(kSamples / frames * frames);
  state.counters["ns_per_sample"] = benchmark::Counter(
      samples * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpmKernel)->Arg(64)->Arg(43)->Arg(14)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
