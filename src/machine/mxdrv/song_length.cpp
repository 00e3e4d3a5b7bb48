/*
 * Plays a song through a Sequencer whose chip bus discards the sound, adding up the length of each
 * tick until the song ends or the limit is reached. The bus notes which samples are started, and
 * that list is returned with the length.
 */
#include "machine/mxdrv/song_length.h"

#include <algorithm>
#include <array>

#include "machine/mxdrv/chip_bus.h"
#include "machine/mxdrv/sequencer.h"

namespace zovi::machine::mxdrv {
namespace {

// Keeps only which samples are started.
class NoChips : public ChipBus {
 public:
  void WriteOpm(uint8_t, uint8_t) override {}
  void PcmKeyOn(int, int sample, int, int, int) override {
    if (sample >= 0 && sample < int(started.size())) started[size_t(sample)] = true;
  }
  void PcmKeyOff(int) override {}
  void SetPcm8(bool) override {}
  std::vector<int> Started() const {
    std::vector<int> numbers;
    for (size_t n = 0; n < started.size(); ++n)
      if (started[n]) numbers.push_back(int(n));
    return numbers;
  }
  std::array<bool, 256> started{};
};

}  // namespace

SongLength MeasureSong(const MdxSong& song, int loops, bool fade, uint64_t limit) {
  NoChips chips;
  Sequencer sequencer(chips);
  sequencer.Load(song);
  sequencer.SetLoopLimit(loops, fade);
  LiveControls live;
  sequencer.Start(live);
  uint64_t at = 0;
  while (at < limit) {
    sequencer.Tick(live);
    // The attenuation a fade raises goes through the control block's byte, as in the driver.
    live.attenuation = AttenuationOfByte(AttenuationByte(live.attenuation));
    // Read after the tick, so a tempo set in it counts at once: a Timer-B value of 200 gives 16 *
    // (256 - 200) = 896 samples.
    const uint64_t tick = sequencer.TickSamples(live);
    // The tick that ends the song counts too, with the total capped at the limit.
    if (sequencer.Ended()) return SongLength{std::min(at + tick, limit), true, chips.Started()};
    at += tick;
  }
  return SongLength{limit, false, chips.Started()};
}

}  // namespace zovi::machine::mxdrv
