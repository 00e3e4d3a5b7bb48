#pragma once
// What a row of text VRAM shows, cell by cell: the 8 x 16 pattern of each cell before its
// attribute is applied. A full-width left half puts its right half into the next cell
// whatever that cell holds; a right-half code with no left half before it shows its own
// right half.
#include <cstdint>

#include "machine/chargen/chargen.h"

namespace zovi::machine::video {

class CellWalker {
 public:
  explicit CellWalker(chargen::CharGen& gen) : gen_(gen) {}

  // Call at the start of every row.
  void StartRow() { pending_ = nullptr; }
  // The pattern of the next cell in the row, given its code word.
  const chargen::Narrow& Next(uint16_t code);

 private:
  chargen::CharGen& gen_;
  const chargen::Narrow* pending_ = nullptr;
};

// The JIS code a code word names (0 for ANK).
constexpr uint16_t JisOfCell(uint16_t code) {
  if ((code >> 8) == 0) return 0;
  return uint16_t((((code & 0x7F) + 0x20) << 8) | (code >> 8));
}

}  // namespace zovi::machine::video
