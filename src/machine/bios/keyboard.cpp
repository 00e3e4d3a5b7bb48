/*
 * Turns host key presses and releases into entries of a key ring in machine memory, and answers
 * the int 18h calls that drain it. KeyDown and KeyUp keep the bitmap and shift byte current; a
 * press that has a code goes through PressKey to the tail, while Peek and Take work at the head.
 * Head, tail and count live in machine memory, not in members, so a program that writes them
 * changes what the next call sees.
 */
#include "machine/bios/keyboard.h"

#include "machine/bios/int18.h"
#include "machine/machine.h"

namespace zovi::machine {

namespace {
// Expects an even offset within the ring, since the wrap is tested by equality: 0520h + 2 gives
// 0522h, which becomes 0502h.
uint16_t Advance(uint16_t off) {
  off += 2;
  return off == Keyboard::kBufferEnd ? Keyboard::kBufferStart : off;
}
}  // namespace

Keyboard::Keyboard(Machine& machine, Int18& int18) : machine_(machine) {
  SetWord(kHead, kBufferStart);
  SetWord(kTail, kBufferStart);
  InstallFunctions(int18);
}

void Keyboard::InstallFunctions(Int18& int18) {
  int18.SetFunction(0x00, [this](Regs& r) { WaitKey(r); });
  int18.SetFunction(0x01, [this](Regs& r) {
    auto key = Peek();
    r.set_bh(key ? 1 : 0);
    if (key)
      r.ax = *key;
    else
      IdlePoll();
  });
  int18.SetFunction(0x02, [this](Regs& r) { r.set_al(ShiftState()); });
  int18.SetFunction(0x03, [this](Regs&) { Reset(); });
  int18.SetFunction(0x04, [this](Regs& r) {
    // The mask keeps the read within the 16 bitmap bytes: AL = 12h reads group 2, at 052Ch.
    r.set_ah(machine_.memory().Read8(FarPtr{0, uint16_t(kBitmap + (r.al() & 0x0F))}));
  });
  int18.SetFunction(0x05, [this](Regs& r) {
    auto key = Take();
    r.set_bh(key ? 1 : 0);
    if (key)
      r.ax = *key;
    else
      IdlePoll();
  });
}

void Keyboard::WaitKey(Regs& r) {
  // The driver plays on and host input is taken while the call waits.
  while (!HasWaitingKey()) {
    IdlePoll();
    machine_.Service();
  }
  // The loop ended on a non-zero count and nothing runs in between, so Take has an entry to give.
  r.ax = *Take();
}

void Keyboard::IdlePoll() {
  machine_.idle().EmptyKeyPoll();
}

uint16_t Keyboard::Word(uint16_t off) const {
  return machine_.memory().Read16(FarPtr{0, off});
}
void Keyboard::SetWord(uint16_t off, uint16_t v) {
  machine_.memory().Write16(FarPtr{0, off}, v);
}
int Keyboard::count() const {
  return machine_.memory().Read8(FarPtr{0, kCount});
}

void Keyboard::PressKey(uint8_t scan, uint8_t character) {
  int n = count();
  // Head equals tail both when the ring is empty and when it is full, so only the count can tell
  // the two apart.
  if (n >= kCapacity) return;
  uint16_t tail = Word(kTail);
  SetWord(tail, uint16_t(scan << 8 | character));
  SetWord(kTail, Advance(tail));
  machine_.memory().Write8(FarPtr{0, kCount}, uint8_t(n + 1));
}

std::optional<uint16_t> Keyboard::Peek() const {
  if (count() == 0) return std::nullopt;
  return Word(Word(kHead));
}

std::optional<uint16_t> Keyboard::Take() {
  auto key = Peek();
  if (!key) return std::nullopt;
  SetWord(kHead, Advance(Word(kHead)));
  machine_.memory().Write8(FarPtr{0, kCount}, uint8_t(count() - 1));
  return key;
}

void Keyboard::Reset() {
  SetWord(kHead, kBufferStart);
  SetWord(kTail, kBufferStart);
  machine_.memory().Write8(FarPtr{0, kCount}, 0);
}

uint8_t Keyboard::ShiftState() const {
  return machine_.bios().shiftKeys();
}

bool Keyboard::IsDown(uint8_t k) const {
  return machine_.memory().Read8(FarPtr{0, uint16_t(kBitmap + (k >> 3))}) & (1 << (k & 7));
}

void Keyboard::SetDown(uint8_t k, bool down) {
  // Without the mask, key 80h would give byte 16 of the bitmap, which is 053Ah, the shift byte.
  FarPtr at{0, uint16_t(kBitmap + ((k & 0x7F) >> 3))};
  uint8_t bit = uint8_t(1 << (k & 7));
  uint8_t v = machine_.memory().Read8(at);
  machine_.memory().Write8(at, down ? (v | bit) : (v & ~bit));
}

void Keyboard::SetShiftBit(uint8_t bit, bool on) {
  uint8_t v = ShiftState();
  machine_.bios().setShiftKeys(on ? (v | bit) : (v & ~bit));
}

void Keyboard::KeyDown(uint8_t k) {
  k &= 0x7F;
  if (uint8_t bit = ModifierBit(k)) {
    bool lock = k == kKeyCaps || k == kKeyKana;
    bool on = lock ? !(ShiftState() & bit) : true;
    SetDown(k, on);
    SetShiftBit(bit, on);
    return;
  }
  SetDown(k, true);
  if (auto code = KeyCodeFor(k, ShiftState())) PressKey(code->scan, code->character);
}

void Keyboard::KeyUp(uint8_t k) {
  k &= 0x7F;
  // Returning here also lets ReleaseAll meet a lock's set bitmap bit without switching the lock
  // off.
  if (k == kKeyCaps || k == kKeyKana) return;
  SetDown(k, false);
  if (uint8_t bit = ModifierBit(k)) SetShiftBit(bit, false);
}

void Keyboard::ReleaseAll() {
  for (int k = 0; k < 0x80; ++k) {
    if (IsDown(uint8_t(k))) KeyUp(uint8_t(k));
  }
}

}  // namespace zovi::machine
