#include "song_length.h"

#include <algorithm>

#include "machine/mxdrv/chip_bus.h"
#include "machine/mxdrv/sequencer.h"

namespace zovi::tools {
namespace {

class NoChips : public machine::mxdrv::ChipBus {
 public:
  void WriteOpm(uint8_t, uint8_t) override {}
  void PcmKeyOn(int, int, int, int, int) override {}
  void PcmKeyOff(int) override {}
  void SetPcm8(bool) override {}
};

}  // namespace

SongLength MeasureSong(const machine::mxdrv::MdxSong& song, int loops, bool fade, uint64_t limit) {
  NoChips chips;
  machine::mxdrv::Sequencer sequencer(chips);
  sequencer.Load(song);
  sequencer.SetLoopLimit(loops, fade);
  machine::mxdrv::LiveControls live;
  sequencer.Start(live);
  uint64_t at = 0;
  while (at < limit) {
    sequencer.Tick(live);
    // The driver keeps the attenuation a fade raises in a signed byte of its control block.
    live.attenuation = std::max(0, int(int8_t(live.attenuation)));
    // As the driver times Timer B: 16 machine samples a count.
    const uint64_t tick = 16u * (256u - sequencer.TimerB(live));
    if (sequencer.Ended()) return SongLength{std::min(at + tick, limit), true};
    at += tick;
  }
  return SongLength{limit, false};
}

}  // namespace zovi::tools
