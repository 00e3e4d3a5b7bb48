#pragma once
// Machine time, counted in samples of the OPM's native rate (4 MHz / 64 = 62 500 Hz).
// A virtual clock moves only when told to, so runs are exactly repeatable; a wall clock
// follows the host's steady clock plus a small lead that keeps the audio queue ahead.
#include <chrono>
#include <cstdint>

namespace zovi::machine {

constexpr uint32_t kSampleRate = 62500;

constexpr uint64_t MsToSamples(uint64_t ms) { return ms * kSampleRate / 1000; }

class Clock {
 public:
  enum class Mode { Virtual, Wall };

  explicit Clock(Mode mode = Mode::Virtual, uint64_t leadSamples = MsToSamples(20));

  Mode mode() const { return mode_; }
  uint64_t Now() const;
  // Virtual clock only: let time pass. A wall clock ignores it.
  void Advance(uint64_t samples);
  void AdvanceMs(uint64_t ms) { Advance(MsToSamples(ms)); }
  // Waits until `due` (wall clock, sleeping) or jumps to it (virtual clock).
  void WaitUntil(uint64_t due);

 private:
  Mode mode_;
  uint64_t lead_;
  uint64_t virtualNow_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace zovi::machine
