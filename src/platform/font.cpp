#include "platform/font.h"

#include <algorithm>
#include <span>

#include "machine/chargen/sjis.h"
#include "machine/chargen/small_fold.h"
#include "machine/console/console_services.h"
#include "machine/machine.h"

namespace zovi::platform {
namespace {

using machine::console::kTransferSeg;

constexpr int kPatternBytes = 34;

// The BIOS takes JIS codes; a high byte above 80h means a Shift-JIS code.
uint16_t AsJis(uint16_t code) {
  return (code >> 8) > 0x80 ? machine::chargen::SjisToJis(code) : code;
}

void Call(Platform& p, uint8_t normalAh, uint8_t hiresAh, uint16_t code) {
  machine::Regs r;
  r.set_ah(p.machine->bios().highResolution() ? hiresAh : normalAh);
  r.dx = AsJis(code);
  r.bx = kTransferSeg;
  r.cx = 0;
  p.machine->Interrupt(0x18, r);
  p.machine->Service();
}

}  // namespace

void FontRead(Platform& p, uint16_t code, uint8_t* buffer) {
  machine::FarPtr at{kTransferSeg, 0};
  p.machine->memory().Fill(at, 0, kPatternBytes);
  Call(p, 0x14, 0x1F, code);
  // Only as many bytes as the size bytes announce: an 8 x 16 pattern fits an 18-byte buffer.
  uint8_t height = p.machine->memory().Read8(at), width = p.machine->memory().Read8(at + 1);
  size_t n = 2 + size_t(height) * 8 * width;
  if (n > kPatternBytes) n = kPatternBytes;
  p.machine->memory().ReadBlock(at, buffer, n);
}

void FontDefine(Platform& p, uint16_t code, const uint8_t* pattern) {
  p.machine->memory().WriteBlock(machine::FarPtr{kTransferSeg, 0}, pattern, kPatternBytes);
  Call(p, 0x1A, 0x20, code);
}

void FontFoldSmall(const uint8_t* rows, uint8_t (&glyph)[8]) {
  const machine::chargen::SmallGlyph folded =
      machine::chargen::FoldSmall(std::span<const uint8_t, 16>(rows, 16));
  std::copy(folded.begin(), folded.end(), glyph);
}

}  // namespace zovi::platform
