/*
 * Hands out paragraph ranges between first_ and end_, first fit, from a map of block sizes ordered
 * by segment. Free space is not stored: it is whatever lies between blocks.
 */
#include "machine/dos/arena.h"

#include <algorithm>

namespace zovi::machine::dos {

uint16_t Arena::Allocate(uint16_t paragraphs) {
  uint32_t at = first_;
  for (const auto& [seg, size] : blocks_) {
    if (seg - at >= paragraphs && paragraphs > 0) break;
    // Held in 32 bits, since a block's end can reach 10000h.
    at = uint32_t(seg) + size;
  }
  if (paragraphs == 0 || at + paragraphs > end_) return 0;
  blocks_[uint16_t(at)] = paragraphs;
  return uint16_t(at);
}

bool Arena::Free(uint16_t seg) {
  return blocks_.erase(seg) != 0;
}

// Returns the segment where the gap ends, not its size.
uint32_t Arena::GapAfter(uint16_t seg) const {
  auto it = blocks_.upper_bound(seg);
  return it == blocks_.end() ? end_ : it->first;
}

bool Arena::Resize(uint16_t seg, uint16_t paragraphs) {
  auto it = blocks_.find(seg);
  if (it == blocks_.end()) return false;
  // Blocks grow in place only, up to the next block.
  if (uint32_t(seg) + paragraphs > GapAfter(seg)) return false;
  it->second = paragraphs;
  return true;
}

uint16_t Arena::LargestFree() const {
  uint32_t best = 0, at = first_;
  for (const auto& [seg, size] : blocks_) {
    best = std::max(best, uint32_t(seg) - at);
    at = uint32_t(seg) + size;
  }
  if (end_ > at) best = std::max(best, end_ - at);
  return uint16_t(best);
}

uint16_t Arena::LargestFor(uint16_t seg) const {
  // Includes the paragraphs the block already has.
  return IsBlock(seg) ? uint16_t(GapAfter(seg) - seg) : 0;
}

}  // namespace zovi::machine::dos
