#include "diskerr/drive_probe.h"

#include "diskerr/critical_error.h"
#include "platform/dos.h"

namespace zovi::diskerr {

int ProbeDrive(program::Program& prog, int drive) {
  // The flag answers for this search alone: an error reported before it (a save that met a
  // write-protected disk, a song that did not load) has been shown already and says nothing
  // about this drive.
  prog.critErrorSeen = 0;
  platform::DosSetDrive(prog.platform, drive);
  platform::DosFindRecord found;
  platform::DosFindFirst(prog.platform, "*.*", 0xFF, found);
  if (prog.critErrorSeen != kCritErrorFlagged) return 0;
  prog.critErrorSeen = 0;
  return -1;
}

}  // namespace zovi::diskerr
