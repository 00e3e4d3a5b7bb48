#pragma once
// Logical drives mapped onto host directories, each with its own current directory.
//
// Drive A: is the host root "/" unless the settings replace it; further drives are added by
// the settings. The number of logical drives is the highest mapped letter + 1; a letter below
// it that has no mapping does not exist. A DOS path (Shift-JIS, "\" or "/" separators,
// optional "X:" prefix) is resolved component by component through the DOS names of each
// host directory, so lookups are case-blind and aliases lead back to their host names.
// ".." at a drive's root stays at the root: no DOS path leaves the drive's host directory.
//
// The start directory is the host's working directory (or the settings') in DOS form. DOS
// cannot hold a current directory longer than kMaxCurDirLength, so a start folder deeper
// than that becomes a drive of its own, at the first letter free after the mapped ones, and
// the run starts at that drive's root; only when no letter is free does it start in the
// deepest folder above it that DOS can hold.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/host_directory.h"
#include "machine/machine_config.h"

namespace zovi::machine::dos {

constexpr int kMaxDrives = 26;
constexpr size_t kMaxCurDirLength = 63;  // DOS function 47h fills 64 bytes

// Splits a path at "\" and "/", keeping Shift-JIS double-byte characters whole (a trail
// byte may be 5Ch); empty parts stay.
std::vector<std::string> SplitDos(std::string_view s);
// The length of `parts` joined with "\" (a current directory as DOS reports it).
size_t JoinedLength(const std::vector<std::string>& parts);

// A DOS path taken apart: its drive and its components, "." and ".." already applied.
struct DosPath {
  int drive = 0;
  std::vector<std::string> parts;  // upper case, Shift-JIS
  // How many leading parts are the drive's current directory, which is then reached by its
  // host path rather than by its DOS names: an alias can name another folder once the
  // folders beside it change.
  size_t fromCurrent = 0;
  std::vector<std::string> hostLevels;  // FromHost: the host directory of each part
};

struct ArchiveNode;

enum class Resolve { Ok, NotReady, PathNotFound, FileNotFound };

struct Resolved {
  Resolve status = Resolve::Ok;
  std::string hostPath;  // the host path of the last component reached
  std::string dosDir;    // the DOS path of the directory reached, parts joined with "\"
  std::vector<std::string> dosParts;
  std::vector<std::string> hostLevels;  // the host path reached after each part
  std::optional<HostEntry> entry;       // the last component's entry (none for a drive root)
  // A walk that meets an archive (archive_folders.h) stops on it: `archive` is its host
  // path and `archiveDepth` the number of parts up to and with it; the walk through the
  // archive sets `node` to the folder or file reached in it.
  std::string archive;
  size_t archiveDepth = 0;
  const ArchiveNode* node = nullptr;
};

class Drives {
 public:
  explicit Drives(const DosSettings& settings);

  int count() const { return count_; }
  bool Exists(int drive) const;
  int current() const { return current_; }
  // Selects `drive` when it exists; returns whether it did.
  bool Select(int drive);
  const std::string& Root(int drive) const { return roots_[drive]; }
  // The root's host directory can be listed: otherwise the drive is "not ready".
  bool Ready(int drive) const;

  const std::vector<std::string>& CurDir(int drive) const { return curDirs_[drive]; }
  // The DOS names of the current directory's parts and the host directory of each.
  void SetCurDir(int drive, std::vector<std::string> parts, std::vector<std::string> hosts) {
    curDirs_[drive] = std::move(parts);
    curHosts_[drive] = std::move(hosts);
  }
  // The current directory as DOS reports it: no drive letter, no leading backslash.
  std::string CurDirText(int drive) const;

  // Splits a DOS path against the current drive and directory; nullopt when its drive
  // does not exist.
  std::optional<DosPath> Parse(std::string_view path) const;
  // Walks the host directories of `path`. The last component must exist, except with
  // `parentOnly`, which stops at the directory holding it (for a file to create). It stops
  // on an archive too (Resolved::archive).
  Resolved Walk(const DosPath& path, bool parentOnly, SjisConverter& conv) const;
  // The DOS path of a host path inside a mapped drive, for the start directory and PATH.
  std::optional<DosPath> FromHost(const std::string& hostPath, SjisConverter& conv) const;

 private:
  // Walks the leading parts that are the current directory by their host paths; returns how
  // many it took (0 when the path does not start there or the directory is gone).
  size_t StartFromCurrent(const DosPath& path, size_t steps, Resolved& r) const;
  // Makes the canonical host folder `host` the start directory.
  void StartIn(const std::string& host);
  // A letter no drive is mapped to, after the mapped ones when one is free; -1 for none.
  int FreeLetter() const;

  std::array<std::string, kMaxDrives> roots_;  // canonical when it exists; empty = unmapped
  std::array<std::vector<std::string>, kMaxDrives> curDirs_;
  std::array<std::vector<std::string>, kMaxDrives> curHosts_;
  int count_ = 0;
  int current_ = 0;
};

// "A:\MUSIC\MDX" for drive 0 and parts {MUSIC, MDX}.
std::string DosPathText(const DosPath& p);

}  // namespace zovi::machine::dos
