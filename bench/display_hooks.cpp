// One call of each display hook from the driver's tick, with all 16 channels busy: notes
// struck on alternate calls at moving pitches, so the spectrum redraws bins on every call.
// The hook is called from inside Service(), as the driver's tick calls it, so the platform
// operations it makes find the service running, as they do in a real tick.
#include <benchmark/benchmark.h>

#include <memory>

#include "display/meter_hook.h"
#include "display/note_bins_hook.h"
#include "machine/machine.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/far_routine.h"
#include "playback/control_block.h"
#include "program/program.h"

namespace {

using namespace zovi;

struct Bench : machine::Serviced {
  machine::Machine machine;
  platform::FarPtr routine;
  std::unique_ptr<program::Program> prog = std::make_unique<program::Program>();
  platform::FarPtr work;
  uint16_t size = 0;

  Bench() {
    prog->platform.machine = &machine;
    prog->driverControlBlock = platform::DriverGetControlBlock(prog->platform);
    work = platform::DriverGetChannelWork(prog->platform, &size);
    playback::SetCbByte(*prog, playback::kCbFlags,
                        playback::CB_DISPLAY_ON | playback::CB_DRAW_ENABLE);
    machine.Attach(this);
  }
  ~Bench() override { machine.Detach(this); }
  void RunDue(uint64_t) override {
    if (!routine.IsNull()) Call(routine);
  }
  // Every channel sounding; on even ticks a new note starts, a few keys higher each time.
  void Tick(int t) {
    for (int k = 0; k < 16; ++k) {
      platform::FarPtr rec = work + k * size;
      bool strike = t % 2 == 0;
      platform::PokeByte(prog->platform, rec, strike ? 0x10 : 0x00);
      platform::PokeByte(prog->platform, rec + 0x01, 0x01);
      platform::PokeByte(prog->platform, rec + 0x07, uint8_t((k * 7 + t) % 64));
      platform::PokeByte(prog->platform, rec + 0x15, uint8_t(3 + (k * 11 + t * 5) % 96));
    }
  }
  void Call(platform::FarPtr routine) {
    platform::HookRegs r;
    r.ss = work.seg;
    r.bp = work.off;
    r.dx = size;
    platform::CallFar(prog->platform, routine, r);
  }
};

void BM_SpectrumHook(benchmark::State& state) {
  Bench b;
  display::InstallSpectrumHook(*b.prog);
  b.routine = b.prog->spectrumHookLink.routine;
  int t = 0;
  for (auto _ : state) {
    b.Tick(t++);
    b.machine.Service();
  }
}
BENCHMARK(BM_SpectrumHook);

void BM_MeterHook(benchmark::State& state) {
  Bench b;
  display::InstallMeterHook(*b.prog);
  b.routine = b.prog->meterHookLink.routine;
  int t = 0;
  for (auto _ : state) {
    b.Tick(t++);
    b.machine.Service();
  }
}
BENCHMARK(BM_MeterHook);

}  // namespace

BENCHMARK_MAIN();
