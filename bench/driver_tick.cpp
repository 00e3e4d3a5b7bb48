// One driver tick with sixteen busy tracks (PCM8 song: FM notes with LFOs on A..H, samples
// on P..W), measured through the machine's service as the timer would run it.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/sound/sound_system.h"

namespace {

using namespace zovi::machine;
using Bytes = std::vector<uint8_t>;

Bytes BusySong() {
  Bytes out{'B', 0x0D, 0x0A, 0x1A, 0x00};
  // One voice offset and sixteen track offsets take 34 bytes, so track 0 begins at 34.
  Bytes body(2 + 16 * 2, 0);
  std::vector<Bytes> tracks(16);
  for (int t = 0; t < 8; ++t) {
    // The displacement FF F9 is -7 from the byte after it, at index 24: 24 - 7 = 17, the note A0 +
    // t. The shorter sample tracks do the same with -5: 8 - 5 = 3, their 0x80.
    Bytes a = {0xFD, 0x01,
               0xEC, 0x02,
               0x00, 0x08,
               0x01, 0x00,
               0xEB, 0x02,
               0x00, 0x08,
               0x00, 0x40,
               0xF6, 0x00,
               0x00, uint8_t(0xA0 + t),
               0x01, uint8_t(0xA4 + t),
               0x00, 0xF5,
               0xFF, 0xF9,
               0xF1, 0x00};
    // The extra byte shifts the repeat and its target alike, so -7 still holds. Track 0 grows to
    // 27 bytes, which puts track 1 at 61.
    if (t == 0) a.insert(a.begin(), 0xE8);
    tracks[size_t(t)] = a;
  }
  for (int t = 8; t < 16; ++t)
    tracks[size_t(t)] = {0xF6, 0x00, 0x00, 0x80, 0x01, 0xF5, 0xFF, 0xFB, 0xF1, 0x00};
  for (int t = 0; t < 16; ++t) {
    body[size_t(2 + 2 * t)] = uint8_t(body.size() >> 8);
    body[size_t(3 + 2 * t)] = uint8_t(body.size());
    body.insert(body.end(), tracks[size_t(t)].begin(), tracks[size_t(t)].end());
  }
  // The voice follows the last track, so its offset is known only now.
  body[0] = uint8_t(body.size() >> 8);
  body[1] = uint8_t(body.size());
  Bytes voice(27, 0);
  voice[0] = 1;
  voice[1] = 4;
  voice[2] = 0x0F;
  body.insert(body.end(), voice.begin(), voice.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The registers are a copy: the caller's stay as they were, and whatever the interrupt returns in
// them is dropped. Service then runs what is due before the next call.
void Call(Machine& m, uint8_t ah, uint8_t al = 0, Regs r = {}) {
  r.set_ah(ah);
  r.set_al(al);
  m.Interrupt(0xF1, r);
  m.Service();
}

void BM_DriverTick16Tracks(benchmark::State& state) {
  Machine m;
  m.sound().SetOutputRate(62500);
  const Bytes song = BusySong();
  m.memory().WriteBlock(FarPtr{0x2000, 0}, song.data(), song.size());
  Regs r;
  r.ds = 0x2000;
  r.cx = uint16_t(song.size());
  Call(m, 0x02, 0, r);
  Bytes sample(256, 0x77);
  m.memory().WriteBlock(FarPtr{0x3000, 0}, sample.data(), sample.size());
  r = Regs{};
  r.ds = 0x3000;
  r.cx = uint16_t(sample.size());
  Call(m, 0x03, 0, r);
  m.driver().SetLoopLimit(0, false);
  Call(m, 0x04);
  for (auto _ : state) {
    // Advance exactly to the next tick; rendering the audio between ticks is excluded.
    const uint64_t due = m.driver().NextDue();
    state.PauseTiming();
    m.clock().WaitUntil(due);
    m.sound().RenderTo(due);
    state.ResumeTiming();
    m.driver().RunDue(due);
  }
}
BENCHMARK(BM_DriverTick16Tracks);

}  // namespace

BENCHMARK_MAIN();
