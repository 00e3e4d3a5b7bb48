#pragma once
// The driver's control block, read and written in place behind the far pointer the driver
// gives at start-up. Only these offsets are touched.
//
//   02h  int16 LE  base speed
//   04h  int8      volume attenuation, 0 = loudest
//   07h  uint8     PCM part mask, bit n = part P+n, set = on
//   08h  int16 LE  master detune
//   0Ah  uint8     flags (CB_ bits)
#include <cstdint>

#include "platform/far_memory.h"
#include "program/program.h"

namespace zovi::playback {

constexpr int kCbBaseSpeed = 0x02;
constexpr int kCbAttenuation = 0x04;
constexpr int kCbPcmPartMask = 0x07;
constexpr int kCbMasterDetune = 0x08;
constexpr int kCbFlags = 0x0A;

constexpr uint8_t CB_DISPLAY_ON = 0x01;
constexpr uint8_t CB_REDRAW = 0x02;
constexpr uint8_t CB_LOWER = 0x04;
constexpr uint8_t CB_MXKOM = 0x10;
constexpr uint8_t CB_DRAW_ENABLE = 0x40;
constexpr uint8_t CB_MXKB = 0x80;

inline uint8_t CbByte(program::Program& p, int off) {
  return platform::PeekByte(p.platform, p.driverControlBlock + off);
}
inline void SetCbByte(program::Program& p, int off, uint8_t v) {
  platform::PokeByte(p.platform, p.driverControlBlock + off, v);
}
// 16-bit fields are read as two bytes and written low byte first, then high byte.
inline int16_t CbWord(program::Program& p, int off) {
  return static_cast<int16_t>(CbByte(p, off) | (CbByte(p, off + 1) << 8));
}
inline void SetCbWord(program::Program& p, int off, int16_t v) {
  SetCbByte(p, off, static_cast<uint16_t>(v) & 0xFF);
  SetCbByte(p, off + 1, static_cast<uint16_t>(v) >> 8);
}
inline void SetCbFlags(program::Program& p, uint8_t bits) {
  SetCbByte(p, kCbFlags, CbByte(p, kCbFlags) | bits);
}

}  // namespace zovi::playback
