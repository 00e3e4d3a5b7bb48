#pragma once
// An archive read as a folder: its index (every member with its path in the archive's own
// tree, size and time stamp) read once, and members read whole into memory on request. No
// member is ever written out.
//
// LZH archives are read by liblhasa, which knows every method of the PC-98 and X68000
// archivers (-lh0- to -lh7-, -lzs-, -lz4-, -lz5-, -pm0- to -pm2-) and header levels 0 to 3;
// ZIP, 7z and tar (plain or gzip-compressed) by libarchive. Their names are taken as
// member_path.h says: LZH names from the member header as stored, since liblhasa would
// lower-case all-capital names and turn "\" into "/", both of which break a Shift-JIS name.
//
// Limits, so that no archive makes a run use more memory or time than they allow:
//   a member over kMaxMemberBytes is not listed;
//   an archive is listed up to its kMaxEntries'th entry;
//   members are listed while their sizes add up to at most kMaxTotalBytes.
// An archive that is truncated or damaged lists the members before the damage. Each of
// these is noted (notes()), for the caller to say so.
//
// Reading a member checks its CRC where the format has one; a member whose data fail it, or
// that holds more or fewer bytes than its header says, reads as Damaged and gives no data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/archive/archive_kind.h"

namespace zovi::machine::archive {

constexpr uint64_t kMaxMemberBytes = 16u << 20;
constexpr size_t kMaxEntries = 20000;
constexpr uint64_t kMaxTotalBytes = uint64_t{512} << 20;

// notes() bits.
constexpr unsigned kNoteMemberTooLarge = 0x01;
constexpr unsigned kNoteTooManyEntries = 0x02;
constexpr unsigned kNoteTooLarge = 0x04;
constexpr unsigned kNoteDamaged = 0x08;
constexpr unsigned kNoteMoved = 0x10;  // a path led out of the tree (Member::moved)

struct Member {
  std::vector<std::string> parts;  // the path in the archive's tree, UTF-8
  std::string stored;              // the path as the archive holds it
  bool directory = false;
  bool moved = false;  // listed at the root under its last name
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since 1970
  size_t entry = 0;   // its place among the archive's entries
};

enum class ReadStatus { Ok, Damaged };

class Reader {
 public:
  virtual ~Reader() = default;

  // Reads the index of the archive open on `fd` (the reader takes the descriptor over),
  // whose kind is `kind` (not None). Never fails: an unreadable archive has no members
  // and is noted damaged.
  static std::unique_ptr<Reader> Open(int fd, Kind kind);
  // The archive at a host path, its kind told by its first bytes and its name; nullptr when
  // it cannot be opened or is no archive.
  static std::unique_ptr<Reader> OpenPath(const std::string& path);

  Kind kind() const { return kind_; }
  const std::vector<Member>& members() const { return members_; }
  unsigned notes() const { return notes_; }

  // Member `index` (of members()) into `data`.
  virtual ReadStatus Read(size_t index, std::vector<uint8_t>* data) = 0;

 protected:
  Reader(int fd, Kind kind) : fd_(fd), kind_(kind) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Adds an entry to the index by the limits; false when the listing is to stop.
  bool Add(Member m);

  class Fd {
   public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

   private:
    int fd_;
  };

  Fd fd_;
  Kind kind_;
  std::vector<Member> members_;
  unsigned notes_ = 0;
  size_t entries_ = 0;
  uint64_t total_ = 0;
};

}  // namespace zovi::machine::archive
