/*
 * Lists and unpacks archives by streaming them through libarchive from the first byte. The
 * constructor makes one pass over the headers to fill the index, and each Read starts a new pass
 * and steps to its member by entry number. All passes share one descriptor and its offset, so
 * Begin rewinds it and two passes must not overlap.
 */
#include "machine/archive/libarchive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "machine/archive/member_path.h"

namespace zovi::machine::archive {

namespace {

constexpr size_t kBlock = 64 * 1024;

// The calling thread in a UTF-8 locale for as long as it lives.
class Utf8Locale {
 public:
  Utf8Locale() : mine_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0))) {
    // If the locale cannot be made, the thread keeps the one it has and the destructor does
    // nothing.
    if (mine_) old_ = uselocale(mine_);
  }
  ~Utf8Locale() {
    if (!mine_) return;
    // The thread must leave the locale before it is freed.
    uselocale(old_);
    freelocale(mine_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t mine_;
  locale_t old_ = LC_GLOBAL_LOCALE;
};

struct ArchiveFree {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveFree>;

// Reads the present entry's data into `data`, at most `limit` bytes and one more to tell
// that there are more; false on a data error.
bool ReadData(struct archive* a, uint64_t limit, std::vector<uint8_t>* data) {
  data->clear();
  for (;;) {
    size_t at = data->size();
    // With a limit of 100 the first call asks for 101 bytes. A 150-byte entry fills them, the next
    // `want` is 0, and the caller sees 101 bytes, one more than allowed.
    size_t want = size_t(std::min<uint64_t>(kBlock, limit + 1 - at));
    if (want == 0) return true;
    data->resize(at + want);
    la_ssize_t n = archive_read_data(a, data->data() + at, want);
    // libarchive's warnings are negative too, so they fail the read; `data` then still has its
    // grown size and is for the caller to drop.
    if (n < 0) return false;
    data->resize(at + size_t(n));
    if (n == 0) return true;
  }
}

}  // namespace

LibarchiveReader::LibarchiveReader(int fd, Kind kind) : Reader(fd, kind) {
  ReadIndex();
}

struct archive* LibarchiveReader::Begin() {
  if (::lseek(fd_.get(), 0, SEEK_SET) != 0) return nullptr;
  ArchivePtr a(archive_read_new());
  if (!a) return nullptr;
  switch (kind_) {
    case Kind::Zip:
      archive_read_support_format_zip(a.get());
      break;
    case Kind::SevenZip:
      archive_read_support_format_7zip(a.get());
      break;
    case Kind::CompressedTar:
      archive_read_support_filter_gzip(a.get());
      archive_read_support_format_tar(a.get());
      break;
    default:
      archive_read_support_format_tar(a.get());
      break;
  }
  if (archive_read_open_fd(a.get(), fd_.get(), kBlock) != ARCHIVE_OK) return nullptr;
  // The caller takes ownership and must wrap the result in an ArchivePtr.
  return a.release();
}

void LibarchiveReader::ReadIndex() {
  Utf8Locale utf8;
  ArchivePtr a(Begin());
  if (!a) {
    notes_ |= kNoteDamaged;
    return;
  }
  dos::SjisConverter conv;
  NameCode code = kind_ == Kind::SevenZip ? NameCode::Utf8 : NameCode::Guess;
  for (;;) {
    struct archive_entry* e = nullptr;
    int r = archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) return;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      notes_ |= kNoteDamaged;
      return;
    }
    Member m;
    const char* name = archive_entry_pathname(e);
    if (!name) name = archive_entry_pathname_utf8(e);
    m.stored = name ? name : "";
    mode_t type = archive_entry_filetype(e);
    m.directory = type == AE_IFDIR;
    MemberPath path = SplitMemberPath(m.stored, code, conv);
    // Links, devices and the like lose their path, so Add counts them but does not list them.
    if (type != AE_IFDIR && type != AE_IFREG) path.parts.clear();
    m.parts = std::move(path.parts);
    m.moved = path.moved;
    m.mtime = archive_entry_mtime(e);
    if (!m.directory && !m.parts.empty()) {
      if (archive_entry_size_is_set(e)) {
        m.size = uint64_t(std::max<la_int64_t>(0, archive_entry_size(e)));
      } else {
        // No size in the header: the data tell it, read no further than a member may be.
        std::vector<uint8_t> data;
        // A member that is too long comes back as kMaxMemberBytes + 1 bytes, which Add then
        // refuses as too large.
        if (!ReadData(a.get(), kMaxMemberBytes, &data)) {
          notes_ |= kNoteDamaged;
          return;
        }
        m.size = data.size();
      }
    }
    if (!Add(std::move(m))) return;
  }
}

ReadStatus LibarchiveReader::Read(size_t index, std::vector<uint8_t>* data) {
  data->clear();
  if (index >= members_.size() || members_[index].directory) return ReadStatus::Damaged;
  const Member& m = members_[index];
  Utf8Locale utf8;
  ArchivePtr a(Begin());
  if (!a) return ReadStatus::Damaged;
  struct archive_entry* e = nullptr;
  // Entry 2 takes three headers, counted just as ReadIndex counted them.
  for (size_t i = 0; i <= m.entry; ++i) {
    int r = archive_read_next_header(a.get(), &e);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return ReadStatus::Damaged;
  }
  if (!ReadData(a.get(), m.size, data) || data->size() != m.size) {
    data->clear();
    return ReadStatus::Damaged;
  }
  return ReadStatus::Ok;
}

}  // namespace zovi::machine::archive
