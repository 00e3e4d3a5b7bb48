/*
 * Lists and unpacks LZH archives through liblhasa, which reads the descriptor by the callbacks
 * below. Each Session is one pass from the start: ReadIndex uses one to fill the index, and every
 * Read opens another and walks to its member. The callbacks keep the position and a past-end flag
 * in Input, from which both methods tell a truncated archive. Paths come from the raw header bytes
 * through StoredPath.
 */
#include "machine/archive/lzh_reader.h"

#include <lhasa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "machine/archive/member_path.h"

namespace zovi::machine::archive {

namespace {

// CRC-16 by its table: entry b is b shifted right eight times, A001h added after each shift
// that drops a one.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    uint16_t c = uint16_t(b);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
    t[b] = c;
  }
  return t;
}
// Entry 1, for example, is C0C1h.
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

int ReadInput(void* handle, void* buf, size_t len) {
  auto* in = static_cast<LzhReader::Input*>(handle);
  for (;;) {
    ssize_t n = ::read(in->fd, buf, len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    in->at += uint64_t(n);
    // A read of no bytes also returns 0, so only a real request counts as running past the end.
    if (n == 0 && len > 0) in->pastEnd = true;
    return int(n);
  }
}

int SkipInput(void* handle, size_t bytes) {
  auto* in = static_cast<LzhReader::Input*>(handle);
  // lseek would go beyond the end without an error, so the size is checked here: at 900 of 1000
  // bytes, a skip of 200 marks the archive as cut short.
  if (in->at + bytes > in->size) {
    in->pastEnd = true;
    return 0;
  }
  if (::lseek(in->fd, off_t(bytes), SEEK_CUR) < 0) return 0;
  in->at += bytes;
  return 1;
}

// The descriptor belongs to the Reader and outlives each pass, so nothing is closed here.
void CloseInput(void*) {}

const LHAInputStreamType kInputType = {ReadInput, SkipInput, CloseInput};

// A liblhasa reader on the archive from its start.
class Session {
 public:
  explicit Session(int fd) : input_{fd, Size(fd)} {
    if (::lseek(fd, 0, SEEK_SET) != 0) return;
    // The stream keeps the address of input_, which is why a Session cannot be copied.
    stream_ = lha_input_stream_new(&kInputType, &input_);
    if (stream_) reader_ = lha_reader_new(stream_);
  }
  ~Session() {
    // The reader draws on the stream, so it goes first.
    if (reader_) lha_reader_free(reader_);
    if (stream_) lha_input_stream_free(stream_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  LHAFileHeader* Next() { return reader_ ? lha_reader_next_file(reader_) : nullptr; }
  LHAReader* reader() { return reader_; }
  const LzhReader::Input& input() const { return input_; }

 private:
  static uint64_t Size(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
  }
  LzhReader::Input input_;
  LHAInputStream* stream_ = nullptr;
  LHAReader* reader_ = nullptr;
};

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  // Low byte first: 34h 12h gives 1234h.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The file name and folder extended headers from `at` on, each `width` bytes of size.
void ReadExtended(const uint8_t* h, size_t n, size_t at, uint32_t size, int width, std::string* dir,
                  std::string* name) {
  for (int guard = 0; size != 0 && guard < 256; ++guard) {
    // A header too small for its type and next-size fields, or one reaching past the buffer, ends
    // the chain; names found before it are kept.
    if (size < size_t(1 + width) || at + size > n) return;
    std::string data(reinterpret_cast<const char*>(h + at + 1), size - 1 - width);
    if (h[at] == 0x01) *name = data;
    if (h[at] == 0x02) *dir = data;
    uint32_t next = Le(h + at + size - width, width);
    at += size;
    size = next;
  }
}

}  // namespace

uint16_t LzhCrc(const uint8_t* data, size_t n, uint16_t crc) {
  for (size_t i = 0; i < n; ++i) crc = uint16_t((crc >> 8) ^ kCrcTable[(crc ^ data[i]) & 0xFF]);
  return crc;
}

std::string LzhReader::StoredPath(const uint8_t* h, size_t n) {
  if (n < 0x16) return {};
  uint8_t level = h[0x14];
  std::string dir, name;
  if (level <= 1) {
    size_t len = h[0x15];
    if (0x16 + len > n) return {};
    name.assign(reinterpret_cast<const char*>(h + 0x16), len);
    // With an 8-byte name the CRC is at 1Eh, the OS id at 20h and the first extended size at 21h
    // (16h + 8 + 3).
    size_t ext = 0x16 + len + 3;  // past the CRC and the OS id
    if (level == 1 && ext + 2 <= n) ReadExtended(h, n, ext + 2, Le(h + ext, 2), 2, &dir, &name);
  } else if (level == 2 && n >= 0x1A) {
    ReadExtended(h, n, 0x1A, Le(h + 0x18, 2), 2, &dir, &name);
  } else if (level == 3 && n >= 0x20) {
    ReadExtended(h, n, 0x20, Le(h + 0x1C, 4), 4, &dir, &name);
  }
  // Folders that already end in FFh give a doubled separator here; SplitMemberPath drops empty
  // parts.
  std::string path = dir.empty() ? name : dir + "\xFF" + name;
  for (char& c : path)
    if (uint8_t(c) == 0xFF) c = '\\';  // FFh is never part of a Shift-JIS character
  return path;
}

LzhReader::LzhReader(int fd) : Reader(fd, Kind::Lzh) {
  ReadIndex();
}

void LzhReader::ReadIndex() {
  Session s(fd_.get());
  dos::SjisConverter conv;
  bool listing = true;
  LHAFileHeader* h = nullptr;
  while (listing && (h = s.Next())) {
    Member m;
    m.stored = StoredPath(h->raw_data, h->raw_data_len);
    if (m.stored.empty()) m.stored = std::string(h->path ? h->path : "") + h->filename;
    m.directory = std::strcmp(h->compress_method, LHA_COMPRESS_TYPE_DIR) == 0;
    MemberPath path = SplitMemberPath(m.stored, NameCode::ShiftJis, conv);
    if (h->symlink_target) path.parts.clear();  // a link holds nothing to read
    m.parts = std::move(path.parts);
    m.moved = path.moved;
    m.size = h->length;
    m.mtime = h->timestamp;
    listing = Add(std::move(m));
  }
  // Judged only when the walk ran to its end, since a stop by Add leaves the rest unread. One byte
  // may remain: of 1000 bytes, stopping at 999 passes and at 998 is noted.
  if (listing && (s.input().pastEnd || s.input().at + 1 < s.input().size)) notes_ |= kNoteDamaged;
}

ReadStatus LzhReader::Read(size_t index, std::vector<uint8_t>* data) {
  data->clear();
  if (index >= members_.size() || members_[index].directory) return ReadStatus::Damaged;
  const Member& m = members_[index];
  Session s(fd_.get());
  LHAFileHeader* h = nullptr;
  for (size_t e = 0; e <= m.entry; ++e)
    if (!(h = s.Next())) return ReadStatus::Damaged;
  if (h->length != m.size) return ReadStatus::Damaged;
  // The spare byte shows data longer than the header says: for a size of 100, reading 101 bytes
  // fails the check below.
  data->resize(m.size + 1);
  size_t got = 0;
  while (got < data->size()) {
    size_t n = lha_reader_read(s.reader(), data->data() + got, data->size() - got);
    if (n == 0) break;
    got += n;
  }
  if (got != m.size || s.input().pastEnd || LzhCrc(data->data(), got) != h->crc) {
    data->clear();
    return ReadStatus::Damaged;
  }
  // Drops the spare byte.
  data->resize(got);
  return ReadStatus::Ok;
}

}  // namespace zovi::machine::archive
