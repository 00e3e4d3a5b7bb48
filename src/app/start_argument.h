#pragma once
// A command-line argument that is no option names, by its DOS path, a folder to start in or
// a song to start with: "A:\MDX", "..", "SONG.MDX", "B:\MDX\SONG.MDX". (The host turns a
// host path into this form before the program starts.)
#include "program/program.h"

namespace zovi::app {

// A folder becomes current as with -d; a song's folder becomes current and the song is
// kept for PlayStartSong. Only one such argument is taken; a second one, a name that is not
// there, a file that is no song (*.MDX) or a wildcard show the usage screen.
void StartArgument(program::Program& prog, const char* text);

// After the first scan: the cursor onto the song named on the command line, and play it.
void PlayStartSong(program::Program& prog);

}  // namespace zovi::app
