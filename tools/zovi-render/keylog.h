#pragma once
// The key-on timeline of a render as CSV: tick,t_ms,kind,ch,kc,kf. An FM key-on is a tick in
// which 08h was written with a slot bit for that channel; KC and KF are the values standing
// after the tick's writes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/mxdrv/observer.h"

namespace zovi::tools {

class KeyLog : public machine::mxdrv::DriverObserver {
 public:
  explicit KeyLog(std::FILE* out) : out_(out) { std::fputs("tick,t_ms,kind,ch,kc,kf\n", out_); }

  void OnOpmWrite(uint8_t reg, uint8_t value) override;
  void OnPcmKeyOn(int ch, int sample) override;
  void OnTick(uint32_t tick, uint64_t sample) override;

 private:
  std::FILE* out_;
  std::array<uint8_t, 8> kc_{}, kf_{};
  uint8_t fmKeyed_ = 0, pcmKeyed_ = 0;
};

}  // namespace zovi::tools
