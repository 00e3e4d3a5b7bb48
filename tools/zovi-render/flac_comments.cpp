#include "flac_comments.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "host/part_file.h"

namespace zovi::tools {
namespace {

constexpr uint8_t kStreamInfo = 0, kPadding = 1, kVorbisComment = 4, kInvalid = 127;
constexpr uint8_t kLastBlock = 0x80;
constexpr size_t kMaxBlock = 0xFFFFFF;

struct Block {
  uint8_t type;
  std::string bytes;
};

void PutLe32(std::string& out, size_t v) {
  for (int i = 0; i < 4; ++i) out += char(uint8_t(v >> (8 * i)));
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
  return v;
}

// The metadata blocks after "fLaC", the stream left at the first frame; false with the reason.
bool ReadBlocks(std::istream& in, std::vector<Block>& blocks, std::string* reason) {
  char magic[4];
  if (!in.read(magic, 4) || std::memcmp(magic, "fLaC", 4) != 0) {
    *reason = "not a FLAC file";
    return false;
  }
  for (bool last = false; !last;) {
    uint8_t h[4];
    if (!in.read(reinterpret_cast<char*>(h), 4) || (h[0] & ~kLastBlock) == kInvalid) {
      *reason = "damaged FLAC metadata";
      return false;
    }
    last = h[0] & kLastBlock;
    Block b{uint8_t(h[0] & ~kLastBlock), std::string(size_t(h[1]) << 16 | h[2] << 8 | h[3], '\0')};
    if (!in.read(b.bytes.data(), std::streamsize(b.bytes.size()))) {
      *reason = "damaged FLAC metadata";
      return false;
    }
    blocks.push_back(std::move(b));
  }
  if (blocks[0].type != kStreamInfo) {
    *reason = "damaged FLAC metadata";
    return false;
  }
  return true;
}

// The vendor of the file's comments, or ours when it has none.
std::string Vendor(const std::vector<Block>& blocks) {
  for (const Block& b : blocks)
    if (b.type == kVorbisComment && b.bytes.size() >= 4 && Le32(b.bytes, 0) <= b.bytes.size() - 4)
      return b.bytes.substr(4, Le32(b.bytes, 0));
  return "zovi-render";
}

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

bool WriteFile(int fd, const std::vector<Block>& blocks, std::istream& frames,
               std::string* reason) {
  if (!WriteAll(fd, "fLaC", 4, reason)) return false;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const size_t n = blocks[i].bytes.size();
    const char h[4] = {char(blocks[i].type | (i + 1 == blocks.size() ? kLastBlock : 0)),
                       char(n >> 16), char(n >> 8), char(n)};
    if (!WriteAll(fd, h, 4, reason) || !WriteAll(fd, blocks[i].bytes.data(), n, reason))
      return false;
  }
  std::string chunk(1 << 16, '\0');
  while (frames.read(chunk.data(), std::streamsize(chunk.size())) || frames.gcount() > 0)
    if (!WriteAll(fd, chunk.data(), size_t(frames.gcount()), reason)) return false;
  if (frames.bad()) *reason = "read error";
  return !frames.bad();
}

bool ReadAt(int fd, char* data, size_t n, off_t at, std::string* reason) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, data, n, at);
    if (r < 0 && errno == EINTR) continue;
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
  b = {at, h[0], size_t(h[1]) << 16 | size_t(h[2]) << 8 | h[3]};
  return true;
}

}  // namespace

bool PutFlacComments(int fd, const Comments& comments, std::string* reason) {
  char magic[4];
  if (!ReadAt(fd, magic, 4, 0, reason)) return false;
  if (std::memcmp(magic, "fLaC", 4) != 0) {
    *reason = "not a FLAC file";
    return false;
  }
  BlockAt tags{}, padding{};
  for (off_t at = 4;; at += off_t(4 + tags.length)) {
    if (!HeaderAt(fd, at, tags, reason)) return false;
    if ((tags.header & ~kLastBlock) == kVorbisComment) break;
    if (tags.header & kLastBlock) {
      *reason = "no room for the tags";
      return false;
    }
  }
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
  const size_t rest = room - comment.bytes.size();
  std::string bytes;
  bytes += {char(kVorbisComment), char(comment.bytes.size() >> 16), char(comment.bytes.size() >> 8),
            char(comment.bytes.size())};
  bytes += comment.bytes;
  bytes += {char(padding.header), char(rest >> 16), char(rest >> 8), char(rest)};
  bytes += std::string(rest, '\0');
  return WriteAt(fd, bytes.data(), bytes.size(), tags.at, reason);
}

bool WriteFlacComments(const std::filesystem::path& from, const std::filesystem::path& to,
                       const Comments& comments, std::string* reason) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    *reason = std::strerror(errno);
    return false;
  }
  std::vector<Block> blocks;
  if (!ReadBlocks(in, blocks, reason)) return false;
  const Block comment = CommentBlock(Vendor(blocks), comments);
  if (comment.bytes.size() > kMaxBlock) {
    *reason = "the tags do not fit in a FLAC block";
    return false;
  }
  std::erase_if(blocks,
                [](const Block& b) { return b.type == kVorbisComment || b.type == kPadding; });
  blocks.push_back(comment);
  host::PartFile part;
  return part.Create(to, reason) && WriteFile(part.Fd(), blocks, in, reason) && part.Commit(reason);
}

}  // namespace zovi::tools
