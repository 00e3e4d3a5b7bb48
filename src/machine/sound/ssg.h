// Three square-wave tone channels in the manner of the AY/YM SSG, rendered at the OPM's native
// rate and centred in the stereo picture.
//
// Volume 0..15 is logarithmic, 3 dB per step down from 15 (full scale 8192, about one FM
// operator), 0 = silent. The tone is set in Hz, or as a 12-bit period TP at kSsgClockHz with
// f = kSsgClockHz / (16 TP) (the PC-98's 3.9936 MHz OPN with its SSG prescaler of 2).
#pragma once

#include <array>
#include <cstdint>

namespace zovi::sound {

inline constexpr int kSsgClockHz = 1996800;
// round(8192 * 10^(-3 (15 - v) / 20)), v = 1..15; 0 for v = 0.
inline constexpr std::array<int32_t, 16> kSsgAmplitude = {
    0, 65, 92, 130, 183, 259, 366, 517, 730, 1031, 1457, 2058, 2907, 4106, 5799, 8192};

class Ssg {
 public:
  static constexpr int kChannels = 3;

  void Reset() { channels_.fill(Channel{}); }
  // Starts (or retunes) the tone; hz <= 0 keys the channel off. Frequencies are limited to
  // below half the native rate.
  void SetTone(int ch, double hz);
  void SetPeriod(int ch, int period);  // 1..4095
  void SetVolume(int ch, int v0to15);
  void KeyOff(int ch);
  bool Sounding(int ch) const { return channels_[ch].on; }

  // Adds `frames` native samples to both sides.
  void Render(int32_t* left, int32_t* right, int frames);

 private:
  struct Channel {
    uint32_t phase = 0, inc = 0;
    int32_t amplitude = 0;
    bool on = false;
  };
  std::array<Channel, kChannels> channels_{};
};

}  // namespace zovi::sound
