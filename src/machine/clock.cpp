/*
 * Keeps time in samples, either as a counter that callers move or from the host's steady clock. In
 * virtual mode WaitUntil moves the counter forward but not back.
 */
#include "machine/clock.h"

#include <thread>

namespace zovi::machine {

Clock::Clock(Mode mode, uint64_t leadSamples)
    : mode_(mode), lead_(leadSamples), start_(std::chrono::steady_clock::now()) {}

uint64_t Clock::Now() const {
  if (mode_ == Mode::Virtual) return virtualNow_;
  auto elapsed = std::chrono::steady_clock::now() - start_;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  // Multiplied before dividing to keep precision: 1000 us gives 62 samples, rounded down, before
  // the lead is added.
  return static_cast<uint64_t>(us) * kSampleRate / 1000000 + lead_;
}

void Clock::Advance(uint64_t samples) {
  if (mode_ == Mode::Virtual) virtualNow_ += samples;
}

void Clock::WaitUntil(uint64_t due) {
  if (mode_ == Mode::Virtual) {
    if (due > virtualNow_) virtualNow_ = due;
    return;
  }
  uint64_t now = Now();
  if (due <= now) return;
  std::this_thread::sleep_for(std::chrono::microseconds((due - now) * 1000000 / kSampleRate));
}

}  // namespace zovi::machine
