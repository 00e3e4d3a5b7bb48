// Rendering a three-minute song through the driver on a virtual clock, as zovi-render does.
// The `realtime` counter is seconds of music per second of rendering.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/sound/audio_sink.h"
#include "machine/sound/sound_system.h"

namespace {

using namespace zovi::machine;
using Bytes = std::vector<uint8_t>;

// Eight FM parts in a loop of chords and runs at @t200 with LFOs: busy, like a real song.
Bytes Song() {
  Bytes out{'S', 0x0D, 0x0A, 0x1A, 0x00};
  // The body starts with big-endian 16-bit offsets counted from its own start: one for the voice,
  // then one per track. That is 2 + 18 = 20 bytes, so track 0 begins at 20.
  Bytes body(2 + 9 * 2, 0);
  for (int t = 0; t < 9; ++t) {
    Bytes a;
    if (t < 8) {
      a = {0xFD, 0x01, 0xEC, 0x02, 0x00, 0x10, 0x00, 0x40, 0xF8, 0x06};
      for (int n = 0; n < 16; ++n) a.insert(a.end(), {uint8_t(0x98 + 3 * t + (n * 5) % 12), 0x0B});
      // The displacement 0xFFDD is -35, counted from the byte after it. Ten set-up bytes, 32 note
      // bytes and these three make 45, and 45 - 35 = 10 is the first note, so the set-up is not
      // repeated.
      a.insert(a.end(), {0xF1, 0xFF, uint8_t(0x100 - 35)});
    } else {
      a = {0xF1, 0x00};
    }
    // The entry must be written before the track is appended, while the size is still the track's
    // start: 20 for track 0, 65 for track 1.
    body[size_t(2 + 2 * t)] = uint8_t(body.size() >> 8);
    body[size_t(3 + 2 * t)] = uint8_t(body.size());
    body.insert(body.end(), a.begin(), a.end());
  }
  body[0] = uint8_t(body.size() >> 8);
  body[1] = uint8_t(body.size());
  // Three single bytes and six groups of four, one byte per operator. Number 1 is the voice that
  // FD 01 selects in the tracks.
  Bytes voice(27, 0);
  voice[0] = 1;
  voice[1] = 0x3C;  // FB 7, algorithm 4
  voice[2] = 0x0F;
  for (int k = 0; k < 4; ++k) {
    voice[size_t(3 + k)] = uint8_t(1 + k);
    voice[size_t(7 + k)] = k < 2 ? 0x20 : 0x00;
    voice[size_t(11 + k)] = 0x1F;
    voice[size_t(15 + k)] = 0x08;
    voice[size_t(23 + k)] = 0x48;
  }
  body.insert(body.end(), voice.begin(), voice.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void BM_RenderThreeMinuteSong(benchmark::State& state) {
  const Bytes song = Song();
  constexpr uint64_t kSeconds = 180;
  for (auto _ : state) {
    // A new machine for each iteration makes every pass render the same opening 180 seconds.
    Machine m;
    zovi::sound::NullSink sink;
    m.sound().SetOutputRate(int(state.range(0)));
    m.sound().SetSink(&sink);
    m.memory().WriteBlock(FarPtr{0x2000, 0}, song.data(), song.size());
    Regs r;
    r.set_ah(0x02);
    r.ds = 0x2000;
    r.cx = uint16_t(song.size());
    m.Interrupt(0xF1, r);
    m.driver().SetLoopLimit(0, false);
    r = Regs{};
    r.set_ah(0x04);
    m.Interrupt(0xF1, r);
    const uint64_t end = m.clock().Now() + kSeconds * kSampleRate;
    while (m.clock().Now() < end) {
      // Steps of a fiftieth of a second: about 9000 services for the song.
      m.clock().Advance(kSampleRate / 50);
      m.Service();
    }
    benchmark::DoNotOptimize(sink.Frames());
  }
  state.counters["realtime"] = benchmark::Counter(double(kSeconds) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderThreeMinuteSong)->Arg(62500)->Arg(44100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
