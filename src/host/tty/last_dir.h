#pragma once
// Change of directory on quit. A program cannot change its shell's directory, so, as
// terminal file managers do, zovi leaves the directory for a shell function to go to:
// when the run ends with exit status kLastDirStatus (Q, "end in the directory shown") and
// ZOVI_LASTDIR names a file, the host path of the directory shown is written into it, the
// path and a newline and nothing else.
#include <optional>
#include <string>

namespace zovi::machine {
class Machine;
}

namespace zovi::host::tty {

inline constexpr int kLastDirStatus = 255;

// The host path of the current directory of the current DOS drive; nothing when the drive
// is not ready or the directory has gone.
std::optional<std::string> ShownDirectory(machine::Machine& m);

// Writes `dir` into `file`; an empty string, or the reason it could not.
std::string WriteLastDir(const std::string& file, const std::string& dir);

}  // namespace zovi::host::tty
