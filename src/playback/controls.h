#pragma once
// Live controls over the song the driver is playing. Most write the control block in place;
// the rest are single driver calls. No control reports an error: a refused step leaves the
// value as it was.
#include <cstdint>

#include "program/program.h"

namespace zovi::playback {

// Base speed is kept within -255..+255, attenuation within 0..127, master detune within
// -766..+766 (strictly inside +-767). Each returns the value after the step; 0 only reads.
int StepBaseSpeed(program::Program& p, int dir);
int StepVolume(program::Program& p, int dir);
int StepDetune(program::Program& p, int dir);

void FadeOut(program::Program& p);
void StopSong(program::Program& p);
void PauseSong(program::Program& p);  // refused while RF_SONG_ENDED is set
void ResumeSong(program::Program& p);
void ClearPcm(program::Program& p);

}  // namespace zovi::playback
