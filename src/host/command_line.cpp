#include "host/command_line.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/options.h"
#include "app/usage.h"
#include "host/host_help.h"
#include "host/start_path.h"
#include "machine/dos/drives.h"

namespace zovi::host {
namespace {

bool Exists(const std::string& path, bool directoryOnly) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (!directoryOnly || S_ISDIR(st.st_mode));
}

std::string UsageAndHostHelp() {
  std::string text;
  for (const std::string& line : app::UsageLines()) text += line + "\n";
  return text + "\n" + kHostHelp;
}

// Resolves host paths against the drives the machine will have.
class PathMapper {
 public:
  explicit PathMapper(const machine::DosSettings& dos) : drives_(dos) {}

  // The drive and DOS names of a host path; nullopt outside every drive.
  std::optional<machine::dos::DosPath> Find(const std::string& host) {
    char real[PATH_MAX];
    if (!realpath(host.c_str(), real)) return std::nullopt;
    return drives_.FromHost(real, conv_);
  }
  // "A:\MUSIC\MDX" for a host path on a drive; nullopt outside every drive.
  std::optional<std::string> DosPath(const std::string& host) {
    std::optional<machine::dos::DosPath> dos = Find(host);
    if (!dos) return std::nullopt;
    return machine::dos::DosPathText(*dos);
  }

 private:
  machine::dos::Drives drives_;
  machine::dos::SjisConverter conv_;
};

// The text of a -d option (empty for "-d" alone); nullopt for any other argument.
std::optional<std::string> DirectoryText(const std::string& a) {
  const std::optional<app::OptionWord> word = app::ReadOptionWord(a.c_str());
  if (!word || word->letter != app::kDirectoryOption) return std::nullopt;
  return std::string(word->text);
}

// What the program takes as a start argument, or a host path whose "/" the program would
// read as an option's mark. An argument that starts with "/" is a host path when it names
// something on the host or holds a second "/" ("/opt/mdx", whether there or not); otherwise
// it is an option, read as the program reads it ("/g", "/gxyz", "/dB:\MDX"). "/d" before a
// drive ("/dB:/MDX") stays -d; so does "/d" before a host folder, taken up after this.
bool MayBeHostPath(const std::string& a) {
  if (!app::ReadOptionWord(a.c_str())) return true;
  if (a[0] != '/') return false;
  struct stat st {};
  if (lstat(a.c_str(), &st) == 0) return true;
  const std::optional<std::string> text = DirectoryText(a);
  if (text && app::DirectoryTextHasDrive(text->c_str())) return false;
  return a.find('/', 1) != std::string::npos;
}

bool HasWildcard(const std::string& a) {
  return a.find_first_of("*?") != std::string::npos;
}

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "neither a file nor a folder";
}

// Why a host path can be neither the folder to start in nor a song (a FIFO, a device, a
// link to nothing); empty when it names a folder, a regular file or nothing at all.
std::string WhatIsWrong(const std::string& host) {
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) {
    struct stat link {};
    const bool dangling = lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return dangling ? host + " is a broken link" : std::string();
  }
  if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) return "";
  return host + " is not a regular file (" + KindOf(st.st_mode) + ")";
}

std::string OffTheDrives(const std::string& host) {
  return host + " is on none of the drives (A: and ZOVI_DRIVES)";
}

// The DOS path of `host`; on no drive, `host` itself and the error.
std::string ToDos(PathMapper& mapper, const std::string& host, std::string& error) {
  std::optional<std::string> path = mapper.DosPath(host);
  if (!path) error = OffTheDrives(host);
  return path.value_or(host);
}

// The first folder or song named: the machine starts in that folder (as `cd DIR && zovi`
// would, so a folder too deep for DOS is reached the same way), and the program gets ".\"
// or the song's DOS name, which counts as its one start argument.
bool TakeStart(PathMapper& mapper, const std::string& host, ProgramArguments& out,
               std::string& arg) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = fs::canonical(host, ec);
  if (ec) return false;
  const bool folder = fs::is_directory(real, ec);
  std::optional<machine::dos::DosPath> dos = mapper.Find(real.string());
  if (!dos) {
    out.error = OffTheDrives(host);
    return true;
  }
  out.startDirectory = folder ? real.string() : real.parent_path().string();
  arg = folder ? ".\\" : dos->parts.back();
  return true;
}

// A name no host file has: a folder or song inside an archive starts the run as one on
// disk does; a DOS path that the program's DOS finds goes to it as it stands (also when the
// host cannot tell, after a -d in DOS form); anything else is not there. A wildcard is left
// to the program, which shows the usage.
void TakeUnseen(std::string& a, const std::optional<std::string>& base,
                const machine::DosSettings& dos, ProgramArguments& out) {
  if (std::optional<ArchiveStart> inside = FindThroughArchive(a, dos)) {
    const bool first = out.startDirectory.empty();
    if (first) out.startDirectory = inside->folder;
    a = first ? inside->inside : inside->dosPath;
    return;
  }
  machine::DosSettings from = dos;
  if (base) from.startDirectory = *base;
  if (a[0] != '/' && (!base || DosFinds(a, from))) return;
  out.error = "no such folder or song: " + a;
}

}  // namespace

std::optional<std::string> HostReply(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return UsageAndHostHelp();
    if (std::strcmp(argv[i], "--version") == 0)
      return std::string("zovi ") + app::kVersionText + "\n";
    if (std::strcmp(argv[i], kHostHelpOption) == 0) return std::string(kHostHelp);
  }
  return std::nullopt;
}

ProgramArguments ReadProgramArguments(int argc, char** argv, const machine::DosSettings& dos) {
  ProgramArguments out;
  PathMapper mapper(dos);
  // The host folder the program's relative DOS paths start from, as far as the host knows.
  std::optional<std::string> base = dos.startDirectory;
  out.args.emplace_back(argc > 0 ? argv[0] : "zovi");
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // "-d DIR" as other programs take it: the folder in the next argument.
    if (DirectoryText(a) == "" && i + 1 < argc && Exists(argv[i + 1], true)) a += argv[++i];
    const std::optional<std::string> text = DirectoryText(a);
    const bool hostPath = MayBeHostPath(a);
    if (hostPath && !(out.error = WhatIsWrong(a)).empty()) break;
    if (hostPath && Exists(a, false)) {
      if (!out.startDirectory.empty() || !TakeStart(mapper, a, out, a))
        a = ToDos(mapper, a, out.error);  // a second one: the program shows the usage
    } else if (text && !text->empty() && !app::DirectoryTextHasDrive(text->c_str()) &&
               Exists(*text, true)) {
      base = *text;
      a = a.substr(0, a.size() - text->size()) + ToDos(mapper, *text, out.error);
    } else if (text && !hostPath) {
      base.reset();  // a DOS path: the program's DOS follows it, the host does not
    } else if (hostPath && !HasWildcard(a)) {
      TakeUnseen(a, base, dos, out);
    }
    out.args.push_back(std::move(a));
    if (!out.error.empty()) break;
  }
  return out;
}

}  // namespace zovi::host
