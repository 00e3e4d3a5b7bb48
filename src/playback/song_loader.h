#pragma once
// Loading a song into the driver: the MDX data, then the ADPCM samples of its PDX bank that
// its PCM tracks play, most used first.
#include <cstdint>

#include "program/program.h"

namespace zovi::playback {

// Error codes of LoadResult.
constexpr uint16_t kLoadNoMemory = 1;
constexpr uint16_t kLoadNoFile = 2;
constexpr uint16_t kLoadReadFailed = 3;
constexpr uint16_t kLoadRefused = 4;
constexpr uint16_t kLoadPdxHeader = 5;
constexpr uint16_t kLoadPdxSample = 6;
constexpr uint16_t kLoadArchiveDamaged = 7;  // the song or its bank fails its archive's CRC

constexpr uint16_t kMdxReadLimit = 32768;
constexpr uint16_t kPcmBudget = 0x2000;  // units of 32 bytes: 256 KB
constexpr int kPdxPathMax = 130;

// Loads `songFileName` with `pdxLoadMode`; sets `loadResult`.
void LoadSong(program::Program& p);
// The message shown for a load error code.
const char* LoadErrorText(uint16_t code);

}  // namespace zovi::playback
