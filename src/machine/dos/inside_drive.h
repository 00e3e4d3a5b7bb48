#pragma once
// Host files reached only inside a drive's folder.
//
// A DOS path becomes a host path below the drive's root through the DOS names of each
// folder (drives.h), but the host's folders may hold symbolic links, and may change between
// that walk and the call that uses its result. So every DOS call that lists, creates,
// opens, renames or deletes reaches its host file again from the drive's root, through
// these functions, and a path that a link leads out of the drive is refused with EXDEV
// (DOS: "access denied"). Links that stay inside the drive work as what they point to.
//
// The kernel does it where it can: openat2 with RESOLVE_BENEATH from the root. Where
// openat2 is missing, and for absolute links (which RESOLVE_BENEATH refuses outright though
// one may point back into the drive), a walk of our own does it: each component looked at
// without following it and opened relative to the folder before (O_NOFOLLOW), each link
// read and its target walked by the same rules, ".." never above the root, at most
// kMaxLinks links a path.
#include <sys/types.h>

#include <optional>
#include <string>

namespace zovi::machine::dos {

inline constexpr int kMaxLinks = 40;

// A host file descriptor, closed with its owner.
class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  ~HostFd();
  HostFd(HostFd&& o) noexcept : fd_(o.Release()) {}
  HostFd& operator=(HostFd&& o) noexcept;
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int Release();

 private:
  int fd_ = -1;
};

// open(2) of `hostPath`, a path at or below `root` (absolute; `root` canonical), with
// `flags` and `mode`, following links while they stay inside `root`. -1 and errno when it
// fails: EXDEV when the path leads out of the drive, ELOOP for too many links. With
// O_NOFOLLOW in `flags` a link at the path's end is not followed, as open(2) has it.
int OpenInside(const std::string& root, const std::string& hostPath, int flags, mode_t mode = 0666);
// The same by the walk alone, as where openat2 is missing.
int OpenInsideByWalk(const std::string& root, const std::string& hostPath, int flags,
                     mode_t mode = 0666);

// For calls that act on a name itself (renameat, unlinkat): the folder holding
// `hostPath`, reached inside `root` (an O_PATH descriptor), and the name in it. A link of
// that name that leads out of the drive is refused too (EXDEV). nullopt and errno when
// the folder cannot be reached.
struct NameInside {
  HostFd dir;
  std::string name;
};
std::optional<NameInside> ReachNameInside(const std::string& root, const std::string& hostPath);

}  // namespace zovi::machine::dos
