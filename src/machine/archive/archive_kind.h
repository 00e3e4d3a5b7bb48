#pragma once
// Which archive a file is, told by its first bytes.
//
// Signatures (offsets in bytes from the start of the file):
//   LZH   +02h "-lh?-", "-lz?-" or "-pm?-" (the method of the first member; the
//         header level byte at +14h is 0-3)
//   ZIP   +00h "PK" 03h 04h (a member), or "PK" 05h 06h (an empty archive)
//   7z    +00h "7z" BCh AFh 27h 1Ch
//   tar   +101h "ustar" (POSIX and GNU)
//   gzip  +00h 1Fh 8Bh: a compressed tar only when the name says so (.TGZ, .TAR.GZ)
// A file shorter than a signature is no archive. Song, bank and device table files (.MDX,
// .PDX, .MDV) are never looked into: the program reads and writes them as files, and they
// stay files whatever they hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zovi::machine::archive {

enum class Kind { None, Lzh, Zip, SevenZip, Tar, CompressedTar };

// The bytes KindOf needs to see (fewer when the file is shorter).
constexpr size_t kHeadBytes = 0x106;

// The kind of a file whose first `n` bytes are `head`; `name` is its name on the host.
Kind KindOf(const uint8_t* head, size_t n, std::string_view name);
// The kind of the file open on `fd` (read from its start, the offset left as it is); `path`
// is its host path or name.
Kind KindOfFile(int fd, std::string_view path);
// Whether a file of this name and size may be an archive at all, so that only those files
// are read when a folder is listed.
bool MayBeArchive(std::string_view name, uint64_t size);

}  // namespace zovi::machine::archive
