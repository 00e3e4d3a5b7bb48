/*
 * Replaces the Vorbis comments of a FLAC file in two ways. PutFlacComments works in place on an
 * open file, letting the new comments grow or shrink into the padding block right behind them, so
 * the audio frames do not move. WriteFlacComments reads all metadata, writes a new file with the
 * comment block last and copies the frames unchanged. Both keep the vendor string found in the
 * file. Failures come back as false with a one-line reason.
 */
#include "flac_comments.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/part_file.h"

namespace zovi::tools {
namespace {

constexpr uint8_t kStreamInfo = 0, kPadding = 1, kVorbisComment = 4, kInvalid = 127;
constexpr uint8_t kLastBlock = 0x80;
// A block's length field has 24 bits.
constexpr size_t kMaxBlock = 0xFFFFFF;

// The type is held without the last-block flag, which WriteFile sets again from the block's
// position.
struct Block {
  uint8_t type;
  std::string bytes;
};

// Lengths inside Vorbis comments are little-endian, unlike the big-endian FLAC block headers: 300
// is stored as 2C 01 00 00.
void PutLe32(std::string& out, size_t v) {
  for (int i = 0; i < 4; ++i) out += char(uint8_t(v >> (8 * i)));
}

// The caller makes sure four bytes exist at `at`. The uint8_t cast stops a negative char from
// spreading its sign over the higher bits.
uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
  return v;
}

// The vendor of the file's comments, or ours when it has none.
std::string Vendor(const std::vector<Block>& blocks) {
  for (const Block& b : blocks)
    if (b.type == kVorbisComment && b.bytes.size() >= 4 && Le32(b.bytes, 0) <= b.bytes.size() - 4)
      return b.bytes.substr(4, Le32(b.bytes, 0));
  return "zovi-render";
}

// Vendor length and text, the number of comments, then each as a length and "key=value". TITLE
// with Moon has length 5 + 1 + 4 = 10. FLAC leaves out the framing bit that ends the comments in
// Ogg Vorbis.
Block CommentBlock(const std::string& vendor, const Comments& comments) {
  Block b{kVorbisComment, {}};
  PutLe32(b.bytes, vendor.size());
  b.bytes += vendor;
  PutLe32(b.bytes, comments.size());
  for (const auto& [key, value] : comments) {
    PutLe32(b.bytes, key.size() + 1 + value.size());
    b.bytes += key + "=" + value;
  }
  return b;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped; an interrupted
// call is repeated.
bool WriteAll(int fd, const char* data, size_t n, std::string* reason) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

bool ReadAt(int fd, char* data, size_t n, off_t at, std::string* reason) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, data, n, at);
    if (r < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file before n bytes were read.
    if (r <= 0) {
      *reason = r < 0 ? std::strerror(errno) : "not a FLAC file";
      return false;
    }
    data += r, n -= size_t(r), at += r;
  }
  return true;
}

bool WriteAt(int fd, const char* data, size_t n, off_t at, std::string* reason) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, data, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    data += w, n -= size_t(w), at += w;
  }
  return true;
}

struct BlockAt {
  off_t at;  // of its header
  uint8_t header;
  size_t length;
};

// The header of the block at `at`; false with the reason.
bool HeaderAt(int fd, off_t at, BlockAt& b, std::string* reason) {
  uint8_t h[4];
  if (!ReadAt(fd, reinterpret_cast<char*>(h), 4, at, reason)) return false;
  // The header bytes 84 00 01 2C mean the last block, type 4, with 300 bytes.
  b = {at, h[0], size_t(h[1]) << 16 | size_t(h[2]) << 8 | h[3]};
  return true;
}

// Returns false so that a caller can fail and set the reason in one return statement.
bool Damaged(std::string* reason) {
  *reason = "damaged FLAC metadata";
  return false;
}

// Whether the file begins with "fLaC"; false with the reason.
bool IsFlac(int fd, std::string* reason) {
  char magic[4];
  if (!ReadAt(fd, magic, 4, 0, reason)) return false;
  if (std::memcmp(magic, "fLaC", 4) == 0) return true;
  *reason = "not a FLAC file";
  return false;
}

// The metadata blocks after "fLaC" and where the first frame begins; false with the reason.
bool ReadBlocks(int fd, std::vector<Block>& blocks, off_t& frames, std::string* reason) {
  if (!IsFlac(fd, reason)) return false;
  BlockAt h{};
  // h starts zeroed, so at least one block is read and blocks[0] exists below. Each step passes
  // the 4-byte header and the data: a first block of 34 bytes moves frames from 4 to 42.
  for (frames = 4; !(h.header & kLastBlock); frames += off_t(4 + h.length)) {
    if (!HeaderAt(fd, frames, h, reason) || (h.header & ~kLastBlock) == kInvalid)
      return Damaged(reason);
    Block b{uint8_t(h.header & ~kLastBlock), std::string(h.length, '\0')};
    if (!ReadAt(fd, b.bytes.data(), h.length, frames + 4, reason)) return Damaged(reason);
    blocks.push_back(std::move(b));
  }
  return blocks[0].type == kStreamInfo || Damaged(reason);
}

// The bytes of `in` from `at` to its end onto `out`: inside the kernel where it can, else
// through a buffer.
bool CopyRest(int in, off_t at, int out, std::string* reason) {
  for (;;) {
    // The call advances `at` and the output's own offset, so after a partial copy the buffered
    // loop below carries on at the right place.
    const ssize_t n = ::copy_file_range(in, &at, out, nullptr, size_t(1) << 30, 0);
    if (n == 0) return true;
    if (n > 0 || errno == EINTR) continue;
    // These errors mean the kernel or file system cannot do this copy, which calls for the
    // fallback; others are real failures.
    if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) {
      *reason = std::strerror(errno);
      return false;
    }
    break;
  }
  std::string chunk(1 << 16, '\0');
  for (;;) {
    const ssize_t r = ::pread(in, chunk.data(), chunk.size(), at);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    if (r == 0) return true;
    if (!WriteAll(out, chunk.data(), size_t(r), reason)) return false;
    at += r;
  }
}

bool WriteFile(int fd, const std::vector<Block>& blocks, int from, off_t frames,
               std::string* reason) {
  if (!WriteAll(fd, "fLaC", 4, reason)) return false;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const size_t n = blocks[i].bytes.size();
    const char h[4] = {char(blocks[i].type | (i + 1 == blocks.size() ? kLastBlock : 0)),
                       char(n >> 16), char(n >> 8), char(n)};
    if (!WriteAll(fd, h, 4, reason) || !WriteAll(fd, blocks[i].bytes.data(), n, reason))
      return false;
  }
  return CopyRest(from, frames, fd, reason);
}

}  // namespace

bool PutFlacComments(int fd, const Comments& comments, std::string* reason) {
  if (!IsFlac(fd, reason)) return false;
  BlockAt tags{}, padding{};
  for (off_t at = 4;; at += off_t(4 + tags.length)) {
    if (!HeaderAt(fd, at, tags, reason)) return false;
    if ((tags.header & ~kLastBlock) == kVorbisComment) break;
    if (tags.header & kLastBlock) {
      *reason = "no room for the tags";
      return false;
    }
  }
  // The padding must follow the comments directly, as the two are rewritten as one stretch.
  // Comments that are the last block have nothing behind them to use.
  if ((tags.header & kLastBlock) ||
      !HeaderAt(fd, tags.at + off_t(4 + tags.length), padding, reason) ||
      (padding.header & ~kLastBlock) != kPadding) {
    *reason = "no room for the tags";
    return false;
  }
  Block old{kVorbisComment, std::string(tags.length, '\0')};
  if (!ReadAt(fd, old.bytes.data(), old.bytes.size(), tags.at + 4, reason)) return false;
  const Block comment = CommentBlock(Vendor({old}), comments);
  const size_t room = tags.length + padding.length;  // the new comments and padding share it
  if (comment.bytes.size() > room) {
    *reason = "no room for the tags";
    return false;
  }
  // With 100 bytes of comments and 1000 of padding, new comments of 150 leave 950. The sum stays
  // 1100, so whatever follows keeps its place.
  const size_t rest = room - comment.bytes.size();
  std::string bytes;
  bytes += {char(kVorbisComment), char(comment.bytes.size() >> 16), char(comment.bytes.size() >> 8),
            char(comment.bytes.size())};
  bytes += comment.bytes;
  // The old header byte is reused because it may carry the last-block flag.
  bytes += {char(padding.header), char(rest >> 16), char(rest >> 8), char(rest)};
  bytes += std::string(rest, '\0');
  return WriteAt(fd, bytes.data(), bytes.size(), tags.at, reason);
}

bool WriteFlacComments(const std::filesystem::path& from, const std::filesystem::path& to,
                       const Comments& comments, std::string* reason) {
  // Closes the descriptor on every return. It stays open through the commit, so `from` and `to`
  // may be the same path, as in TagAlbum.
  struct Input {
    int fd;
    ~Input() {
      if (fd >= 0) ::close(fd);
    }
  } in{::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  std::vector<Block> blocks;
  off_t frames = 0;
  if (!ReadBlocks(in.fd, blocks, frames, reason)) return false;
  const Block comment = CommentBlock(Vendor(blocks), comments);
  if (comment.bytes.size() > kMaxBlock) {
    *reason = "the tags do not fit in a FLAC block";
    return false;
  }
  // Padding goes too, so a file written here has no room left for PutFlacComments.
  std::erase_if(blocks,
                [](const Block& b) { return b.type == kVorbisComment || b.type == kPadding; });
  blocks.push_back(comment);
  host::PartFile part;
  // The && chain commits only after every byte was written, so a failed write never replaces `to`.
  return part.Create(to, reason) && WriteFile(part.Fd(), blocks, in.fd, frames, reason) &&
         part.Commit(reason);
}

}  // namespace zovi::tools
