#pragma once
// Starting the song at the list cursor. Every caller has made sure that entry is a song.
#include "program/program.h"

namespace zovi::playback {

void PlaySelected(program::Program& prog);

}  // namespace zovi::playback
