#pragma once
// What the sequencer drives: the OPM registers as the MDX data addresses them (channel = track
// A..H) and the PCM channels (0 = track P, 1..7 = Q..W). The driver routes these to devices;
// tests record them.
#include <cstdint>

namespace zovi::machine::mxdrv {

class ChipBus {
 public:
  virtual ~ChipBus() = default;
  virtual void WriteOpm(uint8_t reg, uint8_t value) = 0;
  // Starts `sample` on a PCM channel. volume 0..15, or -1 for a silent start (the channel
  // counts as keyed but makes no sound); rate index 0..7; pan 0..3 (bit 0 left, bit 1 right).
  virtual void PcmKeyOn(int ch, int sample, int rate, int volume, int pan) = 0;
  virtual void PcmKeyOff(int ch) = 0;
  virtual void SetPcm8(bool on) = 0;
};

}  // namespace zovi::machine::mxdrv
