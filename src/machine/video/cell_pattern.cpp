/*
 * Resolves cell codes to glyph halves, remembering between calls the right half that a wide
 * character still owes.
 */
#include "machine/video/cell_pattern.h"

namespace zovi::machine::video {

const chargen::Narrow& CellWalker::Next(uint16_t code) {
  if (pending_) {
    const chargen::Narrow* right = pending_;
    pending_ = nullptr;
    return *right;
  }
  uint8_t low = code & 0xFF;
  if ((code >> 8) == 0) return gen_.Ank(low);
  const chargen::JisPattern& p = gen_.Jis(JisOfCell(code));
  if (!p.wide) return p.halves.left;
  // Bit 7 of the low byte marks a right-half code, which leaves nothing pending.
  if (low & 0x80) return p.halves.right;
  pending_ = &p.halves.right;
  return p.halves.left;
}

}  // namespace zovi::machine::video
