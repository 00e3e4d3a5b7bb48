#pragma once
// What a start argument names when no host file has its name: a folder or a song inside an
// archive, reached by a host path through the archive file ("music/ARC.ZIP/SUB/SONG.MDX"),
// or something the machine's DOS finds by a DOS path ("B:\MDX", "LONGNA~1.MDX"). Both are
// looked for as the machine's DOS will look for them: archives are read-only folders of
// their drive (machine/dos/archive_folders.h). A host path names their members by their
// names in the archive or by the DOS names DOS lists them under; a DOS path, as to DOS, by
// the DOS names only.
#include <optional>
#include <string>

#include "machine/machine_config.h"

namespace zovi::host {

struct ArchiveStart {
  std::string folder;   // the host folder holding the archive file, canonical
  std::string inside;   // "ARC.ZIP\SUB\SONG.MDX" (a folder ends in "\"), from that folder
  std::string dosPath;  // "A:\MUSIC\ARC.ZIP\SUB\SONG.MDX", the same from its drive's root
};

// The archive member or folder that the host path `host` leads to through an archive file
// on one of the drives of `dos`; nullopt when no archive stands in the way or the archive
// holds no such member.
std::optional<ArchiveStart> FindThroughArchive(const std::string& host,
                                               const machine::DosSettings& dos);

// Whether the machine's DOS, with the drives of `dos` and its current directory in the host
// folder `dos.startDirectory` (the working directory when empty), finds the DOS path `text`.
// A drive that is not ready counts as found: the program's disk-error handling tells it.
bool DosFinds(const std::string& text, const machine::DosSettings& dos);

}  // namespace zovi::host
