#pragma once
// zovi started anew on a song in place of the running one, as `zovi SONG.MDX` starts: the
// same program file (/proc/self/exe), the same argv[0], environment and so settings, and
// the song its only argument. Called once the run is over and its front ends, sound output
// and bus are closed; no descriptor but standard input, output and error is passed on, and
// no signal stays blocked.
#include <string>

namespace zovi::host {

// Does not come back unless the new program cannot be started: the error line then.
std::string StartAnew(const char* argv0, const std::string& song);

}  // namespace zovi::host
