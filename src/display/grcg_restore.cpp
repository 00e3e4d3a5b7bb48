/*
 * Replays the BIOS copy into the GRCG, mode first: that write resets the tile counter, so the four
 * tiles land in plane order.
 */
#include "display/grcg_restore.h"

#include "platform/far_memory.h"
#include "platform/graphics.h"

namespace zovi::display {

void RestoreGrcg(program::Program& p) {
  platform::OutPort(p.platform, 0x7C, platform::PeekByte(p.platform, platform::FarPtr{0, 0x495}));
  for (uint16_t off = 0x496; off <= 0x499; ++off) {
    platform::OutPort(p.platform, 0x7E, platform::PeekByte(p.platform, platform::FarPtr{0, off}));
  }
}

}  // namespace zovi::display
