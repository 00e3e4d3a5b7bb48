/*
 * Gathers the key-ons of a tick in two channel masks and writes them as CSV rows when OnTick
 * closes the tick.
 */
#include "keylog.h"

namespace zovi::tools {

void KeyLog::OnOpmWrite(uint8_t reg, uint8_t value) {
  // Bits 3 to 6 are the slots, so a key-off, with none set, is ignored; 0x7B marks channel 3.
  if (reg == 0x08 && (value & 0x78)) fmKeyed_ |= uint8_t(1u << (value & 7));
  if (reg >= 0x28 && reg < 0x30) kc_[reg & 7] = value;
  if (reg >= 0x30 && reg < 0x38) kf_[reg & 7] = value;
}

void KeyLog::OnPcmKeyOn(int ch, int) {
  pcmKeyed_ |= uint8_t(1u << (ch & 7));
}

void KeyLog::OnTick(uint32_t tick, uint64_t sample) {
  const double ms = double(sample) * 1000.0 / 62500.0;
  for (int ch = 0; ch < 8; ++ch)
    if (fmKeyed_ & (1u << ch))
      std::fprintf(out_, "%u,%.3f,FM,%d,%02X,%02X\n", tick, ms, ch, kc_[ch], kf_[ch]);
  for (int ch = 0; ch < 8; ++ch)
    if (pcmKeyed_ & (1u << ch)) std::fprintf(out_, "%u,%.3f,PCM,%d,,\n", tick, ms, ch);
  fmKeyed_ = pcmKeyed_ = 0;
}

}  // namespace zovi::tools
