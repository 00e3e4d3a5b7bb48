#pragma once
// The driver's resident image in machine memory, one segment (kDriverSeg):
//
//   0000h  int F1h entry (far code)          0010h  the hook chain's own far return
//   0100h  "mxdrv" signature, then the version text
//   01F0h  far pointer: first display hook     01F4h  far pointer: second display hook
//   0200h  DriverControlBlock, 20h bytes:
//            02h int16 base speed            04h int8  attenuation, 0 loudest (the fade raises it)
//            07h uint8 PCM part mask         08h int16 master detune (1/64 semitone)
//            0Ah uint8 flags (CB_*)
//   0300h  16 ChannelWork records of kChannelWorkSize bytes, A..H, P, Q..W:
//            00h bit 4  a note started on this tick       01h bit 0  sounding (keyed)
//            02h voice number (FM) / bank (PCM)           03h volume byte as set by the data
//            04h pan 0..3                                 05h device (FM parts)
//            07h attenuation 0..127                       08h word pitch, 1/64 semitone
//            0Ah KC   0Bh KF                              15h note number, 0 = the lowest C
//   0700h  title: the song's title, CR LF, 00h (at most kTitleBytes)
//   0B00h  PDX name, 00h-terminated (at most kPdxNameBytes)
//   0C00h  part devices A..H (8 bytes)    0C08h  device preset A..H (8 bytes)
//   0C20h  device type names, 32 x 8 bytes, space padded
#include <cstdint>
#include <string>

#include "machine/far_ptr.h"
#include "machine/memory.h"

namespace zovi::machine::mxdrv {

inline constexpr uint16_t kDriverSeg = 0x0100;
inline constexpr uint16_t kEntryOff = 0x0000;
inline constexpr uint16_t kFarReturnOff = 0x0010;
inline constexpr uint16_t kSignatureOff = 0x0100;
inline constexpr uint16_t kFirstHookOff = 0x01F0;
inline constexpr uint16_t kSecondHookOff = 0x01F4;
inline constexpr uint16_t kControlBlockOff = 0x0200;
inline constexpr uint16_t kChannelWorkOff = 0x0300;
inline constexpr uint16_t kChannelWorkSize = 0x40;
inline constexpr uint16_t kTitleOff = 0x0700;
inline constexpr uint16_t kTitleBytes = 0x0400;
inline constexpr uint16_t kPdxNameOff = 0x0B00;
inline constexpr uint16_t kPdxNameBytes = 0x0100;
inline constexpr uint16_t kPartDevicesOff = 0x0C00;
inline constexpr uint16_t kDevicePresetOff = 0x0C08;
inline constexpr uint16_t kDeviceNamesOff = 0x0C20;
inline constexpr int kDeviceNameCount = 32;
inline constexpr int kDeviceNameBytes = 8;

// Flag byte bits at control block 0Ah.
inline constexpr uint8_t CB_DISPLAY_ON = 0x01;
inline constexpr uint8_t CB_REDRAW = 0x02;
inline constexpr uint8_t CB_LOWER = 0x04;
inline constexpr uint8_t CB_MXKOM = 0x10;
inline constexpr uint8_t CB_DRAW_ENABLE = 0x40;
inline constexpr uint8_t CB_MXKB = 0x80;

constexpr FarPtr DriverAt(uint16_t off) {
  return FarPtr{kDriverSeg, off};
}

// Named access to the control block in place.
class ControlBlock {
 public:
  explicit ControlBlock(Memory& m) : m_(m) {}
  static constexpr FarPtr At() { return DriverAt(kControlBlockOff); }
  int16_t baseSpeed() const { return int16_t(m_.Read16(At() + 0x02)); }
  void setBaseSpeed(int16_t v) { m_.Write16(At() + 0x02, uint16_t(v)); }
  int8_t attenuation() const { return int8_t(m_.Read8(At() + 0x04)); }
  void setAttenuation(int8_t v) { m_.Write8(At() + 0x04, uint8_t(v)); }
  uint8_t pcmMask() const { return m_.Read8(At() + 0x07); }
  void setPcmMask(uint8_t v) { m_.Write8(At() + 0x07, v); }
  int16_t masterDetune() const { return int16_t(m_.Read16(At() + 0x08)); }
  void setMasterDetune(int16_t v) { m_.Write16(At() + 0x08, uint16_t(v)); }
  uint8_t flags() const { return m_.Read8(At() + 0x0A); }
  void setFlags(uint8_t v) { m_.Write8(At() + 0x0A, v); }

 private:
  Memory& m_;
};

// One ChannelWork record, written by the driver on every tick.
class ChannelWorkRecord {
 public:
  ChannelWorkRecord(Memory& m, int ch)
      : m_(m), at_(DriverAt(uint16_t(kChannelWorkOff + ch * kChannelWorkSize))) {}
  bool keyOn() const { return m_.Read8(at_) & 0x10; }
  void setKeyOn(bool on) { m_.Write8(at_, uint8_t((m_.Read8(at_) & ~0x10) | (on ? 0x10 : 0))); }
  bool sounding() const { return m_.Read8(at_ + 0x01) & 0x01; }
  void setSounding(bool on) {
    m_.Write8(at_ + 0x01, uint8_t((m_.Read8(at_ + 1) & ~1) | (on ? 1 : 0)));
  }
  uint8_t voice() const { return m_.Read8(at_ + 0x02); }
  void setVoice(uint8_t v) { m_.Write8(at_ + 0x02, v); }
  uint8_t volume() const { return m_.Read8(at_ + 0x03); }
  void setVolume(uint8_t v) { m_.Write8(at_ + 0x03, v); }
  uint8_t pan() const { return m_.Read8(at_ + 0x04); }
  void setPan(uint8_t v) { m_.Write8(at_ + 0x04, v); }
  uint8_t device() const { return m_.Read8(at_ + 0x05); }
  void setDevice(uint8_t v) { m_.Write8(at_ + 0x05, v); }
  uint8_t attenuation() const { return m_.Read8(at_ + 0x07); }
  void setAttenuation(uint8_t v) { m_.Write8(at_ + 0x07, v); }
  uint16_t pitch() const { return m_.Read16(at_ + 0x08); }
  void setPitch(uint16_t v) { m_.Write16(at_ + 0x08, v); }
  uint8_t keyCode() const { return m_.Read8(at_ + 0x0A); }
  void setKeyCode(uint8_t v) { m_.Write8(at_ + 0x0A, v); }
  uint8_t keyFraction() const { return m_.Read8(at_ + 0x0B); }
  void setKeyFraction(uint8_t v) { m_.Write8(at_ + 0x0B, v); }
  uint8_t note() const { return m_.Read8(at_ + 0x15); }
  void setNote(uint8_t v) { m_.Write8(at_ + 0x15, v); }

 private:
  Memory& m_;
  FarPtr at_;
};

}  // namespace zovi::machine::mxdrv
