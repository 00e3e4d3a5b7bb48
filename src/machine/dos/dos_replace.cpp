// Replacing files: 41h delete, 56h rename, 68h commit.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "machine/dos/dos.h"
#include "machine/dos/dos_errors.h"
#include "machine/dos/inside_drive.h"
#include "machine/machine.h"

namespace zovi::machine::dos {

namespace {

std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The critical error a failed host change of a directory is to DOS, or -1 for none.
int CriticalCodeFor(int err) {
  switch (err) {
    case EROFS:
    case EACCES:
    case EPERM:
      return kCritWriteProtect;
    case ENOSPC:
    case EDQUOT:
      return kCritWriteFault;
    default:
      return -1;
  }
}

// DOS writes a directory sector through before the call returns; the host's directory is
// synced for the same reason. A directory that cannot be synced still holds the change.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool Dos::ChangeDirectories(Regs& r, int drive, const std::vector<std::string>& dirs,
                            const std::function<int()>& call) {
  int retries = 0;
  for (;;) {
    int err = 0;
    for (const std::string& dir : dirs) {
      if (IsReadOnlyDirectory(dir)) err = EROFS;
    }
    if (err == 0 && call() == 0) {
      Succeed(r);
      return true;
    }
    if (err == 0) err = errno;
    if (err == ENOENT) {
      Fail(r, kErrFileNotFound);
      return false;
    }
    const int code = CriticalCodeFor(err);
    if (code < 0 || !RaiseCritical(drive, uint8_t(code), kAreaDirectory, true, &retries)) {
      if (!unwind_) Fail(r, kErrAccessDenied);
      return false;
    }
  }
}

bool Dos::NewNamePlace(Regs& r, const std::string& name, std::string* hostPath, int* drive,
                       bool mustBeNew) {
  Resolved where;
  DosPath path;
  if (!WalkPath(r, name, true, &where, &path)) return false;
  if (where.node) return RefuseArchiveWrite(r, path.drive);
  if (path.parts.empty() || !IsShortName(path.parts.back())) {
    Fail(r, kErrPathNotFound);
    return false;
  }
  std::vector<HostEntry> entries;
  ListHostDirectory(where.hostPath, drives_.Root(path.drive), conv_, &entries);
  const HostEntry* found = FindEntry(entries, path.parts.back());
  if (found && mustBeNew) {  // whatever it is: no need to look into it
    Fail(r, kErrFileExists);
    return false;
  }
  std::optional<HostEntry> existing;
  if (found) {
    existing = *found;
    MarkArchive(drives_.Root(path.drive), Join(where.hostPath, found->hostName), &*existing);
  }
  std::string hostName;
  if (existing && (existing->attr & (kAttrDirectory | kAttrReadOnly))) {
    Fail(r, kErrAccessDenied);
    return false;
  }
  if (existing) {
    hostName = existing->hostName;
  } else if (!conv_.ToUtf8(path.parts.back(), &hostName)) {
    Fail(r, kErrPathNotFound);
    return false;
  }
  *hostPath = Join(where.hostPath, hostName);
  *drive = path.drive;
  return true;
}

bool Dos::RenamePaths(Regs& r, std::string* from, std::string* to, int* drive) {
  Resolved old;
  DosPath oldPath;
  if (!WalkPath(r, ReadPath(r.ds_dx()), false, &old, &oldPath)) return false;
  if (!old.entry || (old.entry->attr & kAttrDirectory)) {
    Fail(r, kErrAccessDenied);  // a drive's root or a directory: only files are renamed here
    return false;
  }
  if (old.node) return RefuseArchiveWrite(r, oldPath.drive);
  if (!NewNamePlace(r, ReadPath(FarPtr{r.es, r.di}), to, drive)) return false;
  if (*drive != oldPath.drive) {
    Fail(r, kErrNotSameDevice);
    return false;
  }
  *from = old.hostPath;
  return true;
}

void Dos::Delete(Regs& r) {
  Resolved where;
  DosPath path;
  if (!WalkPath(r, ReadPath(r.ds_dx()), false, &where, &path)) return;
  if (!where.entry || (where.entry->attr & (kAttrDirectory | kAttrReadOnly))) {
    Fail(r, kErrAccessDenied);
    return;
  }
  if (where.node) {
    RefuseArchiveWrite(r, path.drive);
    return;
  }
  // The name is reached again from the drive's root: a link out of the drive is refused.
  ChangeDirectories(r, path.drive, {DirectoryOf(where.hostPath)}, [&] {
    std::optional<NameInside> n = ReachNameInside(drives_.Root(path.drive), where.hostPath);
    return n ? ::unlinkat(n->dir.get(), n->name.c_str(), 0) : -1;
  });
}

void Dos::Rename(Regs& r) {
  std::string from, to;
  int drive = 0;
  if (!RenamePaths(r, &from, &to, &drive)) return;
  const std::vector<std::string> dirs = {DirectoryOf(from), DirectoryOf(to)};
  // Both names are reached again from the drive's root, as Delete does.
  const auto rename = [&] {
    const std::string& root = drives_.Root(drive);
    std::optional<NameInside> a = ReachNameInside(root, from), b = ReachNameInside(root, to);
    return a && b ? ::renameat(a->dir.get(), a->name.c_str(), b->dir.get(), b->name.c_str()) : -1;
  };
  if (!ChangeDirectories(r, drive, dirs, rename)) return;
  for (const std::string& dir : dirs) SyncDirectory(dir);
}

void Dos::Commit(Regs& r) {
  if (r.bx < kFirstFileHandle) {
    Succeed(r);  // the standard devices hold nothing back
    return;
  }
  OpenFile* f = files_.Get(r.bx);
  if (!f) {
    Fail(r, kErrInvalidHandle);
    return;
  }
  if (f->data) {
    Succeed(r);  // a member read from an archive holds nothing to write
    return;
  }
  int retries = 0;
  for (;;) {
    if (::fsync(f->fd) == 0 || errno == EINVAL) {  // EINVAL: nothing there to sync
      Succeed(r);
      return;
    }
    if (errno == EINTR) continue;
    const bool diskError = errno == ENOSPC || errno == EDQUOT || errno == EIO;
    if (!diskError || !RaiseCritical(f->drive, kCritWriteFault, kAreaData, true, &retries)) {
      if (!unwind_) Fail(r, kErrAccessDenied);
      return;
    }
  }
}

}  // namespace zovi::machine::dos
