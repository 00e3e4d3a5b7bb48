#pragma once
// Live controls over the song the driver is playing. Most write the control block in place;
// the rest are single driver calls. No control reports an error: a refused step leaves the
// value as it was.
#include <cstdint>

#include "app/program.h"

namespace zovi::playback {

// Base speed is kept within -255..+255, attenuation within 0..127, master detune within
// -766..+766 (strictly inside +-767). Each returns the value after the step; 0 only reads.
int StepBaseSpeed(app::Program& p, int dir);
int StepVolume(app::Program& p, int dir);
int StepDetune(app::Program& p, int dir);

void FadeOut(app::Program& p);
void StopSong(app::Program& p);
void PauseSong(app::Program& p);  // refused while RF_SONG_ENDED is set
void ResumeSong(app::Program& p);
void ClearPcm(app::Program& p);

}  // namespace zovi::playback
