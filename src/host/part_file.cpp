/*
 * Writes an output under a temporary name and renames it into place. Call Create, write through
 * the descriptor, then Commit; if Commit is not reached or fails, the destructor removes the
 * temporary file.
 */
#include "host/part_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace zovi::host {
namespace {

namespace fs = std::filesystem;

std::string RandomSuffix(std::random_device& random) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(8, '.');
  // The array's size counts its closing NUL, so 1 is taken off to leave 62 characters.
  for (char& c : s) c = kLetters[random() % (sizeof kLetters - 1)];
  return s;
}

}  // namespace

bool PartFile::Create(const fs::path& target, std::string* reason) {
  std::random_device random;
  target_ = target;
  // A name taken (by an earlier run or a planted link) is passed by for another.
  for (int tries = 0; tries < 100; ++tries) {
    // Put in the target's own folder so that the rename stays within one file system. For
    // "song.wav" the name is like ".song.k3Zp0QaB.wav".
    const fs::path path =
        target.parent_path() /
        ("." + target.stem().string() + "." + RandomSuffix(random) + target.extension().string());
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    // Only a taken name is worth another try; any other error would come back.
    if (errno != EEXIST) break;
  }
  *reason = std::strerror(errno);
  return false;
}

int PartFile::TakeFd() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool PartFile::Commit(std::string* reason) {
  // TakeFd clears fd_ before the close, so the destructor cannot close the number a second time
  // even when this close fails.
  if (fd_ >= 0 && ::close(TakeFd()) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  std::error_code ec;
  fs::rename(path_, target_, ec);
  if (ec) {
    *reason = ec.message();
    return false;
  }
  // An empty path tells the destructor there is nothing left to remove.
  path_.clear();
  return true;
}

PartFile::~PartFile() {
  if (fd_ >= 0) ::close(fd_);
  std::error_code ec;
  if (!path_.empty()) fs::remove(path_, ec);
}

}  // namespace zovi::host
