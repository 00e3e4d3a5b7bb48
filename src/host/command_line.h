#pragma once
// The host's share of zovi's command line, taken before the program sees it.
//
// `--help` (the program's usage and the host help), `--version` and `--host-help` are
// answered by the host, on standard output with status 0, wherever they stand.
//
// Host paths become the DOS paths the program takes, with the DOS names of their folders
// (8.3 aliases included) on the drive holding them:
//   - the first argument that is no option and names an existing host folder or song: the
//     machine starts in that folder, or in the song's, as `cd DIR && zovi` would, and the
//     program gets ".\" or the song's DOS name (it puts the cursor on it and plays it); a
//     second one is passed as "A:\..." (the program takes one only, and shows the usage);
//   - a host path through an archive file to a folder or song inside it (start_path.h): the
//     machine starts in the archive's folder, and the program gets the DOS path into it;
//   - an argument that starts with "/" is a host path when it names something on the host or
//     holds a second "/", else an option as the program reads it ("/gxyz" is -g, "/dB:\MDX"
//     is -d); "/d" before a drive or a host folder stays -d;
//   - a name that is nowhere, neither on the host nor to DOS (by its DOS path from the working
//     directory, or from the folder of a -d the host took), is the error "no such folder or
//     song: NAME"; after a -d in DOS form the program's DOS looks for it alone;
//   - the text of -d (or /d) when it names an existing host folder, absolute or relative to
//     the working directory (a DOS path such as "B:\MDX" or "LONGNA~1" names none); "-d DIR"
//     with the folder in an argument of its own is taken too.
// Everything else goes to the program as it stands. A path that names a FIFO, a device or
// a socket (directly or by a link), or a link to nothing, is an error that says so.
#include <optional>
#include <string>
#include <vector>

#include "machine/machine_config.h"

namespace zovi::host {

// The text to print for --help, --version or --host-help; nullopt when none is given.
std::optional<std::string> HostReply(int argc, char** argv);

struct ProgramArguments {
  std::vector<std::string> args;  // argv[0] first
  std::string startDirectory;     // the host folder to start in; empty: the working directory
  std::string error;              // a host path outside every drive, not there or no file
};

ProgramArguments ReadProgramArguments(int argc, char** argv, const machine::DosSettings& dos);

}  // namespace zovi::host
