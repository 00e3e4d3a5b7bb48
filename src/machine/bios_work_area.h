#pragma once
// BIOS work area bytes the program reads or writes (segment 0000h).
//
//   0495h-0499h  GRCG copy: 0495h mode register (port 7Ch), 0496h-0499h tile registers
//                (port 7Eh, planes 0-3) as last set through the BIOS
//   0500h        system flag byte; bit 5 is read by the program
//   0501h        bit 3: high-resolution machine
//   053Ah        shift keys: 01h SHIFT, 02h CAPS, 04h KANA, 08h GRPH, 10h CTRL
//   0711h        function-key line shown (non-zero) or hidden (zero)
#include <cstdint>

#include "machine/memory.h"

namespace zovi::machine {

class BiosWorkArea {
 public:
  static constexpr uint16_t kGrcgMode = 0x0495;
  static constexpr uint16_t kGrcgTile = 0x0496;
  static constexpr uint16_t kSystemFlags = 0x0500;
  static constexpr uint16_t kMachineFlags = 0x0501;
  static constexpr uint16_t kShiftKeys = 0x053A;
  static constexpr uint16_t kFkeyLine = 0x0711;

  static constexpr uint8_t kHighResolution = 0x08;

  explicit BiosWorkArea(Memory& mem) : mem_(mem) {}

  uint8_t grcgMode() const { return Get(kGrcgMode); }
  void setGrcgMode(uint8_t v) { Set(kGrcgMode, v); }
  uint8_t grcgTile(int plane) const { return Get(kGrcgTile + plane); }
  void setGrcgTile(int plane, uint8_t v) { Set(kGrcgTile + plane, v); }
  uint8_t systemFlags() const { return Get(kSystemFlags); }
  void setSystemFlags(uint8_t v) { Set(kSystemFlags, v); }
  bool highResolution() const { return Get(kMachineFlags) & kHighResolution; }
  void setHighResolution(bool on) {
    Set(kMachineFlags, (Get(kMachineFlags) & ~kHighResolution) | (on ? kHighResolution : 0));
  }
  uint8_t shiftKeys() const { return Get(kShiftKeys); }
  void setShiftKeys(uint8_t v) { Set(kShiftKeys, v); }
  uint8_t fkeyLine() const { return Get(kFkeyLine); }
  void setFkeyLine(uint8_t v) { Set(kFkeyLine, v); }

 private:
  uint8_t Get(uint16_t off) const { return mem_.Read8(FarPtr{0, off}); }
  void Set(uint16_t off, uint8_t v) { mem_.Write8(FarPtr{0, off}, v); }
  Memory& mem_;
};

}  // namespace zovi::machine
