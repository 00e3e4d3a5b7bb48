#pragma once
// The PDX banks of the demo: sounds synthesised here and encoded to MSM6258 ADPCM.
#include "pdx_writer.h"

namespace zovi::tools {

// Entries 0..5: kick, snare, closed hat, open hat, clap, tom (see DrumSample).
PdxBank DrumBank();
// The drum entries, and a mallet tone at every note from o4 c to o6 c, each at the entry of
// its note index (45..69), tuned as the FM notes are (index + 15 = MIDI note).
PdxBank Pcm8Bank();

inline constexpr int kFirstMalletNote = 45;
inline constexpr int kLastMalletNote = 69;

}  // namespace zovi::tools
