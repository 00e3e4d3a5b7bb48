#pragma once
// Which ADPCM samples a song plays, and how often: a walk of its PCM tracks in the loader's
// copy of the MDX data.
#include <cstdint>

#include "program/program.h"

namespace zovi::playback {

constexpr int kSampleNumbers = 96;
// The walk of one track ends after this many commands. Well-formed data ends long before;
// a repeat end that leads back before its own start would otherwise cycle for ever.
constexpr long kWalkStepLimit = 1000000;

struct SampleUse {
  int pcmTracks = 1;  // 1 (track P) or 8 (P..W, when track A starts with E8h)
  int usedCount = 0;
  uint8_t used[kSampleNumbers] = {};  // most used first; of equal counts the higher number
};

// `block` is the segment of the 64 KB work block holding the `length` bytes of MDX data from
// offset 0; the data begins where the driver takes it to begin. The walk writes the repeat
// counters into that copy, as the driver would.
SampleUse CountSamplesInUse(program::Program& p, uint16_t block, uint16_t length);

}  // namespace zovi::playback
