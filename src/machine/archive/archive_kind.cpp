/*
 * Sorts files into archive kinds in two stages. MayBeArchive rules files out by name and size
 * alone, and KindOf compares the first bytes with one signature after another. KindOfFile supplies
 * those bytes from an open descriptor.
 */
#include "machine/archive/archive_kind.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace zovi::machine::archive {

namespace {

constexpr size_t kSmallestArchive = 22;  // an empty ZIP: its end record alone

// `tail` must be given in capitals, since only the letters of `s` are raised before the
// comparison.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = s[s.size() - tail.size() + i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != tail[i]) return false;
  }
  return true;
}

bool IsLzh(const uint8_t* h, size_t n) {
  // The length test must come first: it makes the bytes up to the level at 14h readable.
  if (n < 0x16 || h[2] != '-' || h[6] != '-') return false;
  bool family = (h[3] == 'l' && (h[4] == 'h' || h[4] == 'z')) || (h[3] == 'p' && h[4] == 'm');
  return family && h[0x14] <= 3;
}

}  // namespace

Kind KindOf(const uint8_t* h, size_t n, std::string_view name) {
  if (n >= 4 && h[0] == 'P' && h[1] == 'K' &&
      ((h[2] == 3 && h[3] == 4) || (h[2] == 5 && h[3] == 6)))
    return Kind::Zip;
  static constexpr uint8_t k7z[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
  if (n >= 6 && std::memcmp(h, k7z, 6) == 0) return Kind::SevenZip;
  // 101h + 5 is 106h, exactly kHeadBytes, so a shorter head is never taken for a tar.
  if (n >= 0x106 && std::memcmp(h + 0x101, "ustar", 5) == 0) return Kind::Tar;
  if (n >= 2 && h[0] == 0x1F && h[1] == 0x8B &&
      (EndsWithNoCase(name, ".TGZ") || EndsWithNoCase(name, ".TAR.GZ")))
    return Kind::CompressedTar;
  if (IsLzh(h, n)) return Kind::Lzh;
  return Kind::None;
}

Kind KindOfFile(int fd, std::string_view path) {
  uint8_t head[kHeadBytes];
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A failed read (-1) and an empty file (0) both give None.
  return n > 0 ? KindOf(head, size_t(n), name) : Kind::None;
}

bool MayBeArchive(std::string_view name, uint64_t size) {
  return size >= kSmallestArchive && !EndsWithNoCase(name, ".MDX") &&
         !EndsWithNoCase(name, ".PDX") && !EndsWithNoCase(name, ".MDV");
}

}  // namespace zovi::machine::archive
