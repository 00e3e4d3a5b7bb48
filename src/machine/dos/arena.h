#pragma once
// The conventional-memory arena: blocks of paragraphs handed out first fit, as DOS functions
// 48h (allocate), 49h (free) and 4Ah (resize) do. Sizes and segments are in paragraphs.
#include <cstdint>
#include <map>

namespace zovi::machine::dos {

class Arena {
 public:
  Arena(uint16_t first, uint16_t end) : first_(first), end_(end) {}

  // The segment of a new block, or 0 when none is free that large.
  uint16_t Allocate(uint16_t paragraphs);
  bool Free(uint16_t seg);
  // Grows or shrinks the block in place; false when it is no block or cannot grow.
  bool Resize(uint16_t seg, uint16_t paragraphs);
  // The largest block Allocate could give now.
  uint16_t LargestFree() const;
  // The largest size the block at `seg` could be resized to.
  uint16_t LargestFor(uint16_t seg) const;
  bool IsBlock(uint16_t seg) const { return blocks_.count(seg) != 0; }

 private:
  uint32_t GapAfter(uint16_t seg) const;
  uint16_t first_, end_;
  std::map<uint16_t, uint16_t> blocks_;  // segment -> size
};

}  // namespace zovi::machine::dos
