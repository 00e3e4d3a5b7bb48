#pragma once
// The drive test shared by option -d, the drive box and the return to the start drive:
// select the drive and search it for "*.*"; a disk error reported meanwhile means the drive
// is not usable. Errors reported before the probe do not count: the flag is cleared first.
#include "program/program.h"

namespace zovi::diskerr {

// 0: the drive is current and answered; -1: a disk error was reported (the flag is cleared).
int ProbeDrive(program::Program& prog, int drive);

}  // namespace zovi::diskerr
