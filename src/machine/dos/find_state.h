#pragma once
// Directory searches in progress (int 21h 4Eh/4Fh).
//
// The DTA record:
//   +00h  drive (0 = A:)          +01h  search slot (word)    +03h  slot generation (word)
//   +05h  next position (dword)   +09h  attribute mask        +0Ah-14h  reserved
//   +15h  attribute   +16h  time   +18h  date   +1Ah  size (dword)   +1Eh  name, 13 bytes
// The first 21 bytes are DOS's own; the program only keeps them for the next call. Each
// search keeps its listing in one of a few slots, so a directory of thousands of entries is
// read once per search. A slot taken over by a later search makes its old DTA stale, and the
// next call on a stale DTA finds no more files.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos/host_directory.h"

namespace zovi::machine::dos {

constexpr int kFindSlots = 8;

constexpr uint16_t kDtaDrive = 0x00;
constexpr uint16_t kDtaSlot = 0x01;
constexpr uint16_t kDtaGeneration = 0x03;
constexpr uint16_t kDtaPosition = 0x05;
constexpr uint16_t kDtaMask = 0x09;
constexpr uint16_t kDtaAttr = 0x15;
constexpr uint16_t kDtaTime = 0x16;
constexpr uint16_t kDtaDate = 0x18;
constexpr uint16_t kDtaSize = 0x1A;
constexpr uint16_t kDtaName = 0x1E;

struct FindSlot {
  uint16_t generation = 0;
  std::string pattern;
  uint8_t mask = 0;
  std::vector<HostEntry> entries;  // "." and ".." first outside the root
};

class FindSlots {
 public:
  // A slot for a new search, taking over the oldest; returns its number.
  uint16_t Take();
  FindSlot* Get(uint16_t slot, uint16_t generation);
  FindSlot& At(uint16_t slot) { return slots_[slot]; }

 private:
  FindSlot slots_[kFindSlots];
  uint16_t next_ = 0;
  uint16_t generation_ = 0;
};

// Whether an entry with attribute `attr` is found by a search with mask `mask`: hidden,
// system and directory entries only when the mask has their bit; others always.
bool AttributeMatches(uint8_t attr, uint8_t mask);

}  // namespace zovi::machine::dos
