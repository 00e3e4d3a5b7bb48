#include "machine/dos/inside_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>
#include <vector>

#include "machine/dos/host_directory.h"

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define ZOVI_HAVE_OPENAT2 1
#endif

namespace zovi::machine::dos {

HostFd::~HostFd() {
  if (fd_ >= 0) ::close(fd_);
}

HostFd& HostFd::operator=(HostFd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.Release();
  }
  return *this;
}

int HostFd::Release() {
  return std::exchange(fd_, -1);
}

namespace {

// `hostPath` relative to `root`, "." for the root itself; nullopt when it lies outside. An
// absolute link counts as inside when it names the drive's folder by its real path.
std::optional<std::string> Relative(const std::string& root, const std::string& hostPath) {
  if (!IsInside(hostPath, root)) return std::nullopt;
  std::string rel = hostPath.substr(root == "/" ? 0 : root.size());
  size_t from = rel.find_first_not_of('/');
  return from == std::string::npos ? std::string(".") : rel.substr(from);
}

// Puts the components of `path` before those still pending.
void PushFront(std::deque<std::string>& pending, const std::string& path) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    if (slash > pos) parts.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

HostFd OpenRoot(const std::string& root) {
  return HostFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

int OpenBeneath(int rootFd, const std::string& rel, int flags, mode_t mode) {
#ifdef ZOVI_HAVE_OPENAT2
  open_how how{};
  how.flags = uint64_t(flags);
  // A mode only with a file to make (O_TMPFILE holds O_DIRECTORY's bit: all of it must be set).
  const bool makes = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
  how.mode = makes ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return int(::syscall(SYS_openat2, rootFd, rel.c_str(), &how, sizeof how));
#else
  (void)rootFd, (void)rel, (void)flags, (void)mode;
  errno = ENOSYS;
  return -1;
#endif
}

// The walk of our own: the folders reached from the root so far, one descriptor each.
class Walk {
 public:
  explicit Walk(const std::string& root) : root_(root) { dirs_.push_back(OpenRoot(root)); }
  bool ok() const { return dirs_.front().ok(); }

  // Resolves `rel`; with `followLast` a link at its end is followed too. Afterwards the
  // last component is name() in the folder dir(); an empty name is dir() itself. A last
  // name that does not exist is not an error: it is to be created.
  bool Resolve(const std::string& rel, bool followLast);
  int dir() const { return dirs_.back().get(); }
  HostFd TakeDir() { return std::move(dirs_.back()); }
  const std::string& name() const { return name_; }

 private:
  bool Up();
  bool Follow(const std::string& link, std::deque<std::string>& pending);

  const std::string& root_;
  std::vector<HostFd> dirs_;  // dirs_[0]: the root
  std::string name_;
  int links_ = 0;
};

bool Walk::Resolve(const std::string& rel, bool followLast) {
  std::deque<std::string> pending;
  PushFront(pending, rel);
  name_.clear();
  while (!pending.empty()) {
    std::string c = std::move(pending.front());
    pending.pop_front();
    if (c == ".") continue;
    if (c == "..") {
      if (!Up()) return false;
      continue;
    }
    const bool last = pending.empty();
    struct stat st {};
    if (::fstatat(dir(), c.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return false;
      name_ = std::move(c);
      return true;
    }
    if (S_ISLNK(st.st_mode) && (!last || followLast)) {
      if (!Follow(c, pending)) return false;
      continue;
    }
    if (last) {
      name_ = std::move(c);
      return true;
    }
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    // O_NOFOLLOW: a link put in its place since the look fails here instead of leading out.
    HostFd next(::openat(dir(), c.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.ok()) return false;
    dirs_.push_back(std::move(next));
  }
  return true;
}

bool Walk::Up() {
  if (dirs_.size() > 1) {
    dirs_.pop_back();
    return true;
  }
  if (root_ == "/") return true;  // as the host has it: "/.." is "/"
  errno = EXDEV;
  return false;
}

bool Walk::Follow(const std::string& link, std::deque<std::string>& pending) {
  if (++links_ > kMaxLinks) {
    errno = ELOOP;
    return false;
  }
  char buf[PATH_MAX];
  ssize_t n = ::readlinkat(dir(), link.c_str(), buf, sizeof buf);
  if (n < 0) return false;
  if (size_t(n) == sizeof buf) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::string target(buf, size_t(n));
  if (!target.empty() && target[0] == '/') {
    std::optional<std::string> rel = Relative(root_, target);
    if (!rel) {
      errno = EXDEV;
      return false;
    }
    dirs_.resize(1);
    target = *rel;
  }
  PushFront(pending, target);
  return true;
}

}  // namespace

int OpenInsideByWalk(const std::string& root, const std::string& hostPath, int flags, mode_t mode) {
  std::optional<std::string> rel = Relative(root, hostPath);
  if (!rel) {
    errno = EXDEV;
    return -1;
  }
  Walk walk(root);
  // O_NOFOLLOW asks for the last name itself: a link there is not walked but opened, and fails.
  if (!walk.ok() || !walk.Resolve(*rel, !(flags & O_NOFOLLOW))) return -1;
  if (walk.name().empty()) return ::openat(walk.dir(), ".", flags | O_CLOEXEC, mode);
  return ::openat(walk.dir(), walk.name().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

int OpenInside(const std::string& root, const std::string& hostPath, int flags, mode_t mode) {
  std::optional<std::string> rel = Relative(root, hostPath);
  if (!rel) {
    errno = EXDEV;
    return -1;
  }
  HostFd rootFd = OpenRoot(root);
  if (!rootFd.ok()) return -1;
  int fd = OpenBeneath(rootFd.get(), *rel, flags | O_CLOEXEC, mode);
  // No openat2 (an old kernel, or a sandbox that forbids it), or an absolute link or ".."
  // that the kernel refuses outright: the walk decides.
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != EXDEV)) return fd;
  return OpenInsideByWalk(root, hostPath, flags, mode);
}

std::optional<NameInside> ReachNameInside(const std::string& root, const std::string& hostPath) {
  std::optional<std::string> rel = Relative(root, hostPath);
  if (!rel) {
    errno = EXDEV;
    return std::nullopt;
  }
  // Where a link of that name leads is looked at first: a name is only acted on when
  // following it would stay inside too.
  Walk followed(root);
  if (!followed.ok()) return std::nullopt;
  if (!followed.Resolve(*rel, true) && (errno == EXDEV || errno == ELOOP)) return std::nullopt;
  Walk walk(root);
  if (!walk.ok() || !walk.Resolve(*rel, false)) return std::nullopt;
  if (walk.name().empty()) {
    errno = EINVAL;  // the root itself, or a path ending in "..", has no name to act on
    return std::nullopt;
  }
  NameInside out{walk.TakeDir(), walk.name()};
  return out;
}

}  // namespace zovi::machine::dos
