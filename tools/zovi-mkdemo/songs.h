#pragma once
// The demo songs, written for zovi.
#include <string>

#include "song.h"

namespace zovi::tools {

// Samples of the drum bank (DRUMS.PDX, and the first entries of PCM8DEMO.PDX).
enum DrumSample { kKick = 0, kSnare = 1, kClosedHat = 2, kOpenHat = 3, kClap = 4, kTom = 5 };

SongPlan FmDemoSong();    // FM only: melody, arpeggio, three-part pad and bass
SongPlan DrumsSong();     // FM over an ADPCM drum groove on track P
SongPlan Pcm8Song();      // 16 tracks: drums and mallet chords on PCM8 channels at once
SongPlan LongPlaySong();  // about 72 s a pass, looping: for fades and speed
SongPlan BonusSong();     // a short FM waltz with the OPM noise as hi-hat

// Bars of the drum kit on track P, shared by the songs that use DRUMS.PDX.
std::string DrumGroove();  // kick, hats, snare on 2 and 4, an open hat to close the bar
std::string DrumFill();    // a tom run and a clap into the next phrase

}  // namespace zovi::tools
