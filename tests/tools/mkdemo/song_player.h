#pragma once
// Plays a composed demo song through a machine's own driver on the virtual clock, the way the
// jukebox does: the song and the samples of its bank sent through int F1h, then play.
#include <cmath>
#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/observer.h"
#include "machine/sound/sound_system.h"
#include "pdx_writer.h"
#include "platform/driver.h"
#include "song.h"

namespace zovi::tools::test {

// Keeps what it is given, for level checks.
class CaptureSink : public sound::AudioSink {
 public:
  void Write(const float* s, size_t frames) override {
    samples.insert(samples.end(), s, s + 2 * frames);
  }
  double RmsDb() const {
    double sum = 0;
    for (float v : samples) sum += double(v) * v;
    return samples.empty() || sum == 0 ? -200.0 : 10 * std::log10(sum / double(samples.size()));
  }
  size_t Clipped() const {
    size_t n = 0;
    for (float v : samples) n += std::fabs(v) >= 1.0f;
    return n;
  }
  std::vector<float> samples;
};

class TickCounter : public machine::mxdrv::DriverObserver {
 public:
  void OnPlay() override { ticks = 0; }
  void OnTick(uint32_t tick, uint64_t) override { ticks = tick + 1; }
  uint32_t ticks = 0;
};

class SongPlayer {
 public:
  static constexpr uint16_t kMdxSeg = 0x2000;
  static constexpr uint16_t kSampleSeg = 0x3000;

  SongPlayer() : platform_{&machine_} {
    machine_.sound().SetOutputRate(44100);
    machine_.sound().SetSink(&sink_);
    machine_.driver().SetObserver(&ticks_);
  }

  // False if the driver refuses the song.
  bool Load(const std::vector<uint8_t>& mdx, const PdxBank* bank) {
    machine_.memory().WriteBlock(machine::FarPtr{kMdxSeg, 0}, mdx.data(), mdx.size());
    if (platform::DriverSendMdx(platform_, platform::FarPtr{kMdxSeg, 0}, uint16_t(mdx.size())))
      return false;
    for (int n = 0; bank && n < kPdxEntries; ++n) {
      const auto& s = bank->Sample(n);
      if (s.empty()) continue;
      machine_.memory().WriteBlock(machine::FarPtr{kSampleSeg, 0}, s.data(), s.size());
      platform::DriverSendPdxSample(platform_, uint8_t(n), true, platform::FarPtr{kSampleSeg, 0},
                                    uint16_t(s.size()));
    }
    return true;
  }

  // Base speed added to every tempo value (255 makes every tick 16 samples long).
  void SetBaseSpeed(int16_t speed) {
    const platform::FarPtr cb = platform::DriverGetControlBlock(platform_);
    machine_.memory().Write16(machine::FarPtr{cb.seg, uint16_t(cb.off + 2)}, uint16_t(speed));
  }

  void Play(int loops) {
    machine_.driver().SetLoopLimit(loops, false);
    platform::DriverPlay(platform_);
    start_ = machine_.clock().Now();
  }

  // Runs until the song ends or `seconds` of machine time pass, servicing the machine every
  // `step` samples; true if it ended.
  bool Run(double seconds, uint32_t step = machine::kSampleRate / 100) {
    const uint64_t limit = start_ + uint64_t(seconds * machine::kSampleRate);
    while (machine_.clock().Now() < limit && !machine_.driver().EndState()) {
      machine_.clock().Advance(step);
      machine_.Service();
    }
    return machine_.driver().EndState();
  }

  uint32_t Ticks() const { return ticks_.ticks; }
  const CaptureSink& Sound() const { return sink_; }

 private:
  CaptureSink sink_;  // outlives the machine that writes to it
  TickCounter ticks_;
  machine::Machine machine_{machine::MachineConfig{}};
  platform::Platform platform_;
  uint64_t start_ = 0;
};

}  // namespace zovi::tools::test
