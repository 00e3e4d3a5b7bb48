#include "diskerr/drive_probe.h"

#include "diskerr/critical_error.h"
#include "platform/dos.h"

namespace zovi::diskerr {

int ProbeDrive(program::Program& prog, int drive) {
  platform::DosSetDrive(prog.platform, drive);
  platform::DosFindRecord found;
  platform::DosFindFirst(prog.platform, "*.*", 0xFF, found);
  if (prog.critErrorSeen != kCritErrorFlagged) return 0;
  prog.critErrorSeen = 0;
  return -1;
}

}  // namespace zovi::diskerr
