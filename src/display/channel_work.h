#pragma once
// The fields of the driver's ChannelWork records the displays read. A hook is entered with
// SS:BP on the first record and DX the size of one record.
//
//   00h bit 4  key-on: a note started on this tick
//   01h bit 0  sounding
//   07h        attenuation, 0 loudest .. 127
//   15h        note number, 0 = the lowest C
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/far_routine.h"
#include "program/program.h"

namespace zovi::display {

using program::VoiceDecay;

struct ChannelState {
  bool keyOn = false;
  bool sounding = false;
  uint8_t attenuation = 0;
  uint8_t note = 0;
};

inline ChannelState ReadChannel(program::Program& p, const platform::HookRegs& r, int k) {
  platform::FarPtr rec{r.ss, uint16_t(r.bp + k * r.dx)};
  ChannelState s;
  s.keyOn = platform::PeekByte(p.platform, rec) & 0x10;
  s.sounding = platform::PeekByte(p.platform, rec + 0x01) & 0x01;
  s.attenuation = platform::PeekByte(p.platform, rec + 0x07);
  s.note = platform::PeekByte(p.platform, rec + 0x15);
  return s;
}

// One step of a bar's decay: a key-on sets the level from the attenuation (the top bits of
// 127 - attenuation, `shift` chosen for the bar's range) and arms the hold count; a held
// note sinks one level when the hold count runs out (then every 5 calls), a released one
// every 2 calls. Returns the new level.
inline uint8_t StepVoice(VoiceDecay& r, const ChannelState& w, int shift, uint8_t holdStart) {
  uint8_t level = r.level;
  if (w.sounding && w.keyOn) {
    level = uint8_t(uint8_t(127 - w.attenuation) >> shift);
    r.hold = holdStart;
    r.release = 1;
  } else if (w.sounding) {
    if (--r.hold == 0) {
      r.hold = 5;
      if (level > 0) --level;
    }
  } else {
    if (--r.release == 0) {
      r.release = 2;
      if (level > 0) --level;
    }
  }
  r.level = level;
  return level;
}

}  // namespace zovi::display
