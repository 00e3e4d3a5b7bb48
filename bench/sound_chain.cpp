// The full chain: 8 FM channels with the LFO, 8 PCM8 channels and the SSG, through the X68000
// output stage (the default) and resampled to 48 kHz into a null sink, as the driver drives it
// (render to a stamp, then write). 60 s of audio. Counter `realtime`: seconds of audio per
// second of CPU.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/sound/sound_system.h"

namespace {

using zovi::sound::kNativeRate;
using zovi::sound::NullSink;
using zovi::sound::SoundSystem;

void SetUpFm(SoundSystem& s) {
  s.WriteOpm(0x18, 0xC8);
  s.WriteOpm(0x19, 0x7F);
  s.WriteOpm(0x19, 0xC0);
  s.WriteOpm(0x1B, 0x02);
  for (int ch = 0; ch < 8; ++ch) {
    s.WriteOpm(0x20 + ch, static_cast<uint8_t>(0xC0 | (ch << 3) | ch));
    s.WriteOpm(0x28 + ch, static_cast<uint8_t>(0x20 + 9 * ch));
    s.WriteOpm(0x38 + ch, 0x31);
    for (int k = 0; k < 4; ++k) {
      const int slot = ch + 8 * k;
      s.WriteOpm(0x40 + slot, static_cast<uint8_t>(0x10 * k + 1 + k));
      s.WriteOpm(0x60 + slot, static_cast<uint8_t>(k == 3 ? 0x10 : 0x20));
      s.WriteOpm(0x80 + slot, static_cast<uint8_t>(0x40 | (24 + k)));
      s.WriteOpm(0xA0 + slot, 0x88);
      s.WriteOpm(0xC0 + slot, 0x04);
      s.WriteOpm(0xE0 + slot, 0x47);
    }
  }
}

void BM_SoundChain(benchmark::State& state) {
  constexpr int kSeconds = 60;
  constexpr int kTick = 896;  // Timer B at NB = 200
  std::vector<uint8_t> sample(40000);
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<uint8_t>(i * 37 + (i >> 5));
  SoundSystem s(48000);
  s.SetFilter(zovi::sound::OutputFilter::kX68000);
  NullSink sink;
  s.SetSink(&sink);
  SetUpFm(s);
  s.ssg().SetVolume(0, 10);
  s.ssg().SetTone(0, 220.0);
  for (auto _ : state) {
    const uint64_t end = s.Now() + uint64_t{kSeconds} * kNativeRate;
    int tick = 0;
    while (s.Now() < end) {
      s.RenderTo(s.Now() + kTick);
      if (tick++ % 16 == 0) {
        for (int ch = 0; ch < 8; ++ch) {
          s.WriteOpm(0x08, static_cast<uint8_t>(ch));
          s.WriteOpm(0x08, static_cast<uint8_t>(0x78 | ch));
        }
      }
      for (int ch = 0; ch < 8; ++ch)
        if (!s.pcm().Busy(ch)) s.pcm().Play(ch, sample.data(), sample.size(), ch % 5, 8, 3, ch & 1);
    }
  }
  benchmark::DoNotOptimize(sink.Frames());
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(kSeconds),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SoundChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
