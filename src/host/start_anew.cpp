/*
 * Flushes output, marks descriptors and empties the signal mask before replacing the process
 * image, since a successful execve never returns.
 */
#include "host/start_anew.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace zovi::host {
namespace {

constexpr const char* kSelf = "/proc/self/exe";

// Every descriptor above standard error is closed by the exec.
void CloseOnExec() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  const int own = dirfd(dir);
  while (const dirent* e = readdir(dir)) {
    const int fd = std::atoi(e->d_name);
    // "." and ".." convert to 0, so they are skipped with the standard three; closedir ends `own`.
    if (fd <= STDERR_FILENO || fd == own) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
  closedir(dir);
}

}  // namespace

std::string StartAnew(const char* argv0, const std::string& song) {
  // Text still in stdio buffers would vanish with the old image.
  std::fflush(nullptr);
  CloseOnExec();
  // The signal mask survives an exec, unlike handlers.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  std::string name = argv0, path = song;
  char* argv[] = {name.data(), path.data(), nullptr};
  execve(kSelf, argv, environ);
  return "cannot start zovi anew on " + song + ": " + std::strerror(errno);
}

}  // namespace zovi::host
