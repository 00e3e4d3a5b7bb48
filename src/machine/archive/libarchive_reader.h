#pragma once
// ZIP, 7z and tar archives through libarchive (see archive_reader.h).
//
// libarchive hands names over in the character set of the calling thread's locale; the
// reader switches the thread to a UTF-8 locale while it reads, so that UTF-8 names (7z
// always, ZIP with its UTF-8 flag, tar with pax headers) come out as UTF-8 and other names
// as their stored bytes, which member_path.h tells apart.
#include "machine/archive/archive_reader.h"

struct archive;

namespace zovi::machine::archive {

class LibarchiveReader : public Reader {
 public:
  LibarchiveReader(int fd, Kind kind);
  ReadStatus Read(size_t index, std::vector<uint8_t>* data) override;

 private:
  void ReadIndex();
  // A libarchive reader of this kind on the archive from its start, or nullptr.
  struct archive* Begin();
};

}  // namespace zovi::machine::archive
