#pragma once
// When the next video frame is due: about 60 a second on the machine clock (frame n at
// n * 62500 / 60 samples), the first one kFirstFrameMs after the start, so that a run which
// ends at once (usage, a refusal) never opens a window. A clock that has run ahead by more than a
// frame (a slow host, a virtual clock that jumped) skips the missed frames instead of showing them
// back to back.
#include <cstdint>

#include "machine/clock.h"

namespace zovi::host {

class FramePacer {
 public:
  static constexpr uint64_t kFramesPerSecond = 60;
  static constexpr uint64_t kFirstFrameMs = 250;

  bool Due(uint64_t now) const { return now >= Time(frame_); }
  // Called when a frame has been shown at `now`.
  void Shown(uint64_t now) {
    ++frame_;
    if (now >= Time(frame_)) frame_ = now * kFramesPerSecond / machine::kSampleRate + 1;
  }
  uint64_t NextDue() const { return Time(frame_); }

 private:
  static uint64_t Time(uint64_t frame) {
    return (frame * machine::kSampleRate + kFramesPerSecond - 1) / kFramesPerSecond;
  }
  uint64_t frame_ = kFirstFrameMs * kFramesPerSecond / 1000;
};

}  // namespace zovi::host
