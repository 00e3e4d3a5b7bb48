/*
 * Picks the reader class for an archive's kind and holds the limits by which the readers fill
 * their member index through Add.
 */
#include "machine/archive/archive_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include "machine/archive/libarchive_reader.h"
#include "machine/archive/lzh_reader.h"

namespace zovi::machine::archive {

Reader::Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<Reader> Reader::Open(int fd, Kind kind) {
  if (kind == Kind::Lzh) return std::make_unique<LzhReader>(fd);
  return std::make_unique<LibarchiveReader>(fd, kind);
}

std::unique_ptr<Reader> Reader::OpenPath(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  Kind kind = KindOfFile(fd, path);
  if (kind == Kind::None) {
    ::close(fd);
    return nullptr;
  }
  return Open(fd, kind);
}

bool Reader::Add(Member m) {
  if (entries_ >= kMaxEntries) {
    notes_ |= kNoteTooManyEntries;
    return false;
  }
  // Entries that are not listed are numbered too, because Read finds a member by stepping over
  // that many headers from the start.
  m.entry = entries_++;
  if (m.parts.empty()) return true;
  if (m.moved) notes_ |= kNoteMoved;
  if (!m.directory) {
    if (m.size > kMaxMemberBytes) {
      notes_ |= kNoteMemberTooLarge;
      // Only this member is dropped and listing goes on, whereas passing the total below ends it.
      return true;
    }
    if (total_ + m.size > kMaxTotalBytes) {
      notes_ |= kNoteTooLarge;
      return false;
    }
    total_ += m.size;
  }
  members_.push_back(std::move(m));
  return true;
}

}  // namespace zovi::machine::archive
