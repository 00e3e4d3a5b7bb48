/*
 * Turns console operations into interrupt DCh on the machine, with the function number in AH and
 * results read from the returned registers. Text and saved rectangles pass through one shared
 * buffer at kTransferSeg, so its contents hold only until the next call that uses it. Formatted
 * text, plain strings and the cursor switch all end up in ConWrite.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/console/console_services.h"
#include "machine/machine.h"

namespace zovi::platform {
namespace {

using machine::Regs;
using machine::console::kConsoleServices;
using machine::console::kTransferBytes;
using machine::console::kTransferSeg;

Regs Call(Platform& p, uint8_t ah, Regs r = {}) {
  r.set_ah(ah);
  r.set_cl(kConsoleServices);
  p.machine->Interrupt(0xDC, r);
  p.machine->Service();
  return r;
}

// Packs each corner as row in the high byte and column in the low one: left 1, top 2 gives DX
// 0x0201.
Regs RectRegs(int left, int top, int right, int bottom) {
  Regs r;
  r.dx = uint16_t((top & 0xFF) << 8 | (left & 0xFF));
  r.bx = uint16_t((bottom & 0xFF) << 8 | (right & 0xFF));
  r.es = kTransferSeg;
  r.di = 0;
  return r;
}

// The order checks come first so that the size is computed from positive spans. At 4 bytes a cell,
// 80 x 25 cells need 8000 bytes.
bool RectFits(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && left <= right && top <= bottom && right <= 255 && bottom <= 255 &&
         size_t(right - left + 1) * size_t(bottom - top + 1) * 4 <= kTransferBytes;
}

size_t RectBytes(int left, int top, int right, int bottom) {
  return size_t(right - left + 1) * size_t(bottom - top + 1) * 4;
}

}  // namespace

// Through the transfer buffer, in pieces when a text is longer than it.
void ConWrite(Platform& p, const char* bytes, size_t n) {
  while (n > 0) {
    size_t piece = std::min<size_t>(n, kTransferBytes);
    p.machine->memory().WriteBlock(machine::FarPtr{kTransferSeg, 0}, bytes, piece);
    Regs r;
    r.ds = kTransferSeg;
    r.dx = 0;
    r.bx = uint16_t(piece);
    Call(p, 0x04, r);
    bytes += piece;
    n -= piece;
  }
}

void ConTextMode(Platform& p) {
  Call(p, 0x00);
}

int ConWindow(Platform& p, int left, int top, int right, int bottom) {
  // RectRegs keeps one byte per coordinate, so 257 would otherwise wrap round to 1.
  if (left < 1 || top < 1 || right > 255 || bottom > 255) return -1;
  Regs r = RectRegs(left, top, right, bottom);
  return Call(p, 0x01, r).carry ? -1 : 0;
}

int ConGotoXY(Platform& p, int column, int row) {
  if (column < 1 || row < 1 || column > 255 || row > 255) return -1;
  Regs r;
  r.dx = uint16_t(row << 8 | column);
  return Call(p, 0x02, r).carry ? -1 : 0;
}

int ConWhereX(Platform& p) {
  return Call(p, 0x03).dl();
}
int ConWhereY(Platform& p) {
  return Call(p, 0x03).dh();
}

void ConPuts(Platform& p, const char* text) {
  ConWrite(p, text, std::strlen(text));
}

int ConPrintf(Platform& p, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // A va_list can be walked only once, so the measuring pass and the writing pass each need their
  // own.
  va_copy(again, args);
  int n = ConFormatV(nullptr, 0, format, args);
  std::vector<char> text(size_t(n) + 1);
  ConFormatV(text.data(), text.size(), format, again);
  va_end(again);
  va_end(args);
  ConWrite(p, text.data(), size_t(n));
  return n;
}

void ConClear(Platform& p) {
  Call(p, 0x05);
}

void ConSetAttr(Platform& p, uint16_t word) {
  Regs r;
  r.bx = word;
  Call(p, 0x06, r);
}

void ConNormalAttr(Platform& p) {
  Call(p, 0x07);
}

void ConSetCursor(Platform& p, int shown) {
  // Both sequences are exactly 5 bytes long.
  ConWrite(p, shown ? "\x1b[>5l" : "\x1b[>5h", 5);
}

int ConSaveRect(Platform& p, int left, int top, int right, int bottom, void* buffer) {
  if (!RectFits(left, top, right, bottom)) return -1;
  // The service fills the transfer buffer, so the copy out has to follow the call; ConRestoreRect
  // works the other way round.
  if (Call(p, 0x08, RectRegs(left, top, right, bottom)).carry) return -1;
  p.machine->memory().ReadBlock(machine::FarPtr{kTransferSeg, 0}, buffer,
                                RectBytes(left, top, right, bottom));
  return 0;
}

int ConRestoreRect(Platform& p, int left, int top, int right, int bottom, const void* buffer) {
  if (!RectFits(left, top, right, bottom)) return -1;
  p.machine->memory().WriteBlock(machine::FarPtr{kTransferSeg, 0}, buffer,
                                 RectBytes(left, top, right, bottom));
  return Call(p, 0x09, RectRegs(left, top, right, bottom)).carry ? -1 : 0;
}

}  // namespace zovi::platform
