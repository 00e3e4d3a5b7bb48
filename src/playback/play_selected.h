#pragma once
// Starting the song at the list cursor. Every caller has made sure that entry is a song.
#include "app/program.h"

namespace zovi::playback {

void PlaySelected(app::Program& prog);

}  // namespace zovi::playback
