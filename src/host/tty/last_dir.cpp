/*
 * Finds the host path behind the machine's current directory and writes a path to a file,
 * reporting failure as an empty optional or a message.
 */
#include "host/tty/last_dir.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "machine/dos/dos.h"
#include "machine/dos/drives.h"
#include "machine/dos/short_name.h"
#include "machine/machine.h"

namespace zovi::host::tty {

std::optional<std::string> ShownDirectory(machine::Machine& m) {
  const machine::dos::Drives& drives = m.dos().drives();
  std::optional<machine::dos::DosPath> path = drives.Parse(".");
  if (!path) return std::nullopt;
  machine::dos::SjisConverter conv;
  machine::dos::Resolved r = drives.Walk(*path, false, conv);
  if (r.status != machine::dos::Resolve::Ok) return std::nullopt;
  return r.hostPath;
}

std::string WriteLastDir(const std::string& file, const std::string& dir) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << dir << "\n";
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still reaches
  // the check below.
  if (out) out.close();
  if (!out) return "cannot write ZOVI_LASTDIR " + file + ": " + std::strerror(errno);
  return {};
}

}  // namespace zovi::host::tty
