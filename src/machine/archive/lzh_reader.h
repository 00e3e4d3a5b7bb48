#pragma once
// LZH archives through liblhasa (see archive_reader.h).
//
// The member header as stored (the name is taken from it, not from liblhasa):
//   +00h  header size (levels 0, 1) or whole header size, word (level 2)
//   +02h  method "-lh5-"   +07h compressed size   +0Bh original size   +0Fh time stamp
//   +14h  header level
//   levels 0, 1: +15h name length, +16h the name ("\" or FFh between folders)
//   level 1: after the name CRC (word) and OS id (byte), then extended headers
//   level 2: +18h the first extended header's size (word), the extended headers from +1Ah
//   level 3: +00h 4 (the size fields' width), +18h the whole header's size (dword), +1Ch
//   the first extended header's size (dword), the extended headers from +20h
//   extended header: type (byte), data, the next one's size (word, level 3: dword); each
//   size counts the whole header. Type 01h: file name; 02h: folders, FFh between them.
// The data's CRC is CRC-16 (polynomial A001h, reflected, start 0) of the original bytes.
#include <cstdint>
#include <string>

#include "machine/archive/archive_reader.h"

struct _LHAFileHeader;

namespace zovi::machine::archive {

class LzhReader : public Reader {
 public:
  explicit LzhReader(int fd);
  ReadStatus Read(size_t index, std::vector<uint8_t>* data) override;

  // The stored path of a member from its raw header bytes; empty when they do not hold one.
  static std::string StoredPath(const uint8_t* header, size_t n);

  // The input callbacks' state: the file's size and whether a read or skip ran past it.
  struct Input {
    int fd;
    uint64_t size;
    uint64_t at = 0;
    bool pastEnd = false;
  };

 private:
  void ReadIndex();
};

uint16_t LzhCrc(const uint8_t* data, size_t n, uint16_t crc = 0);

}  // namespace zovi::machine::archive
