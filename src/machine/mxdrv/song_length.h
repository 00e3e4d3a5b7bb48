#pragma once
// A song's length as the driver plays it, from a run of its sequencer alone: no chips and no
// sound, so it costs a small part of a render. zovi-render's progress bars run against it, only
// the samples it starts are read from the song's bank, and zovi shows it as the length of the
// song playing.
#include <cstdint>
#include <vector>

#include "machine/mxdrv/mdx_file.h"

namespace zovi::machine::mxdrv {

struct SongLength {
  uint64_t samples = 0;  // machine samples (62 500 Hz) from the play to the end of the last tick
  bool ended = false;    // false: the song goes on past `limit`
  std::vector<int> samplesStarted;  // the sample numbers its PCM notes start, ascending
};

// With `loops` loop counts before the end, faded out or not, at most `limit` samples.
SongLength MeasureSong(const MdxSong& song, int loops, bool fade, uint64_t limit);

}  // namespace zovi::machine::mxdrv
