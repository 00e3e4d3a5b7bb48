#pragma once
// A listener on what the driver does, for tests and for the key-on log of the renderer.
#include <cstdint>

namespace zovi::machine::mxdrv {

class DriverObserver {
 public:
  virtual ~DriverObserver() = default;
  // Every OPM write as the song addresses it (channel = track), before device routing.
  virtual void OnOpmWrite(uint8_t /*reg*/, uint8_t /*value*/) {}
  // A song was started: the set-up writes of play start are done, tick 0 comes next.
  virtual void OnPlay() {}
  virtual void OnPcmKeyOn(int /*ch*/, int /*sample*/) {}
  // After each tick of a started song: `tick` counts from 0 at play start, `sample` is the
  // machine time of the tick.
  virtual void OnTick(uint32_t /*tick*/, uint64_t /*sample*/) {}
};

}  // namespace zovi::machine::mxdrv
