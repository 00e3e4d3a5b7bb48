#pragma once
// Keyboard BIOS: the key buffer, the key-down bitmap and the shift byte in the BIOS work
// area, and the int 18h keyboard functions.
//
//   0000:0502h-0521h  ring of 16 words: low byte key data, high byte key code
//   0000:0524h        head: offset of the oldest entry
//   0000:0526h        tail: offset where the next entry goes
//   0000:0528h        number of entries, 0-16; a key arriving at 16 is dropped
//   0000:052Ah-0539h  key-down bitmap: bit n of byte k set while key 8k+n is down
//                     (CAPS and KANA: the lock state)
//   0000:053Ah        shift byte: 01h SHIFT, 02h CAPS, 04h KANA, 08h GRPH, 10h CTRL
//
// Head and tail advance by 2 and wrap from 0522h to 0502h.
//
// int 18h:
//   AH=00h  wait for a key: AX = oldest entry, removed
//   AH=01h  look: BH = 1 and AX = oldest entry, left in the buffer; BH = 0 when empty
//   AH=02h  AL = shift byte
//   AH=03h  reset: buffer emptied (the shift byte and bitmap keep following held keys)
//   AH=04h  AL = group 0-15: AH = bitmap byte 052Ah + AL
//   AH=05h  read without waiting: BH = 1 and AX = oldest entry, removed; BH = 0 when empty
//
// Host input arrives as make and break of PC-98 keys (KeyDown, KeyUp) and updates the
// bitmap and the shift byte at once, so a program reading 053Ah directly sees it. CAPS and
// KANA are mechanical locks: each KeyDown toggles the lock, KeyUp does nothing. A KeyDown
// of a key already down is a repeat and stores the key again.
//
// A poll that finds the buffer empty is an idle poll (machine/idle.h): under a virtual clock
// 1 ms of machine time passes, so a program polling for keys in a loop moves time forward.
#include <cstdint>
#include <optional>

#include "machine/bios/key_tables.h"
#include "machine/registers.h"

namespace zovi::machine {

class Machine;
class Int18;

class Keyboard {
 public:
  static constexpr uint16_t kBufferStart = 0x0502;
  static constexpr uint16_t kBufferEnd = 0x0522;
  static constexpr uint16_t kHead = 0x0524;
  static constexpr uint16_t kTail = 0x0526;
  static constexpr uint16_t kCount = 0x0528;
  static constexpr uint16_t kBitmap = 0x052A;
  static constexpr uint16_t kShiftByte = 0x053A;
  static constexpr int kCapacity = 16;

  Keyboard(Machine& machine, Int18& int18);

  // Host side.
  void PressKey(uint8_t scan, uint8_t character);  // queues one entry as given
  void KeyDown(uint8_t keyNumber);
  void KeyUp(uint8_t keyNumber);
  void ReleaseAll();  // every held key up (focus lost); the locks stay as they are
  bool HasWaitingKey() const { return count() > 0; }
  uint8_t ShiftState() const;
  bool IsDown(uint8_t keyNumber) const;

  // BIOS side.
  std::optional<uint16_t> Peek() const;
  std::optional<uint16_t> Take();
  void Reset();
  // An empty poll: an idle step of the machine.
  void IdlePoll();

 private:
  void InstallFunctions(Int18& int18);
  void WaitKey(Regs& r);
  int count() const;
  uint16_t Word(uint16_t off) const;
  void SetWord(uint16_t off, uint16_t v);
  void SetDown(uint8_t keyNumber, bool down);
  void SetShiftBit(uint8_t bit, bool on);

  Machine& machine_;
};

}  // namespace zovi::machine
