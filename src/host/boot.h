#pragma once
// Starting zovi on Linux: the host settings, the machine built from them, the front end and
// script runner attached to it, the program's standard output mirrored to the host's, and
// the program run until it ends. ProcessExit (DOS process exit, a closed window, a used-up
// script) unwinds to here and gives the exit status. A song asked for by the media player
// interface (OpenUri) is opened once the program has ended normally: the run is closed and
// zovi started anew on it (start_anew.h).
//
// Exit statuses of the host itself: 0 after --help, --version or --host-help, 1 bad setting
// or no display for a window, 7 a name on the command line that is not there, a host path
// that lies on no drive or names no file or folder, or a working directory that cannot be
// named, 124
// script used up while the program waits for a key, 125 bad script or an output file that
// cannot be written. Any other status is the program's.
#include <functional>
#include <iosfwd>

#include "host/settings.h"
#include "platform/platform.h"

namespace zovi::host {

using ProgramEntry = std::function<int(platform::Platform&, int argc, char** argv)>;

int Boot(int argc, char** argv, const EnvLookup& getenv, const ProgramEntry& program,
         std::ostream& out, std::ostream& err);

}  // namespace zovi::host
