// Memory blocks: 48h allocate, 49h free, 4Ah resize, all in paragraphs.
#include "machine/dos/dos.h"
#include "machine/dos/dos_errors.h"

namespace zovi::machine::dos {

void Dos::Allocate(Regs& r) {
  uint16_t seg = arena_.Allocate(r.bx);
  if (seg == 0) {
    // Asking for more than can exist, such as BX = FFFFh, is how programs learn the largest free
    // size.
    r.bx = arena_.LargestFree();
    Fail(r, kErrNotEnoughMemory);
    return;
  }
  r.ax = seg;
  Succeed(r);
}

void Dos::FreeBlock(Regs& r) {
  if (!arena_.Free(r.es)) {
    Fail(r, kErrInvalidBlock);
    return;
  }
  Succeed(r);
}

void Dos::Resize(Regs& r) {
  // Checked apart because Arena::Resize gives false both for no block and for no room, which are
  // errors 9 and 8 to DOS.
  if (!arena_.IsBlock(r.es)) {
    Fail(r, kErrInvalidBlock);
    return;
  }
  if (!arena_.Resize(r.es, r.bx)) {
    r.bx = arena_.LargestFor(r.es);
    Fail(r, kErrNotEnoughMemory);
    return;
  }
  Succeed(r);
}

}  // namespace zovi::machine::dos
