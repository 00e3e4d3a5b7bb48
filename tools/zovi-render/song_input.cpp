#include "song_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zovi::tools {

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads until the end or one byte past `limit`, whichever comes first.
bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes, std::string* reason) {
  bytes.assign(limit + 1, 0);
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  bytes.resize(got);
  return true;
}

}  // namespace

bool ReadSongInput(const std::string& path, std::vector<uint8_t>& bytes, std::string* reason) {
  Fd in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *reason = "not a regular file";
    return false;
  }
  if (st.st_size > off_t(kMaxSongBytes)) {
    *reason = "larger than 64 KB";
    return false;
  }
  // A file that grew since the fstat is caught by reading one byte more than allowed.
  if (!ReadUpTo(in.fd, kMaxSongBytes, bytes, reason)) return false;
  if (bytes.size() > kMaxSongBytes) {
    *reason = "larger than 64 KB";
    return false;
  }
  return true;
}

}  // namespace zovi::tools
