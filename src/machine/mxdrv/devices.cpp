#include "machine/mxdrv/devices.h"

#include <algorithm>
#include <cmath>

#include "machine/sound/sound_system.h"

namespace zovi::machine::mxdrv {

std::string DeviceName(int device) {
  if (device == 0) return "NONE";
  if (device >= 1 && device <= 8) return "OPM" + std::to_string(device);
  if (device >= kFirstSsgDevice && device <= kHighestDevice)
    return "SSG" + std::to_string(device - kFirstSsgDevice + 1);
  return "";
}

bool IsOpmDevice(uint8_t d) {
  return d >= 1 && d <= 8;
}
bool IsSsgDevice(uint8_t d) {
  return d >= kFirstSsgDevice && d <= kHighestDevice;
}

void DeviceRouter::SetDevice(int part, uint8_t device) {
  const uint8_t old = devices_[part];
  if (old == device) return;
  if (IsOpmDevice(old)) sound_.WriteOpm(0x08, uint8_t(old - 1));
  if (IsSsgDevice(old)) sound_.ssg().KeyOff(old - kFirstSsgDevice);
  devices_[part] = device;
}

void DeviceRouter::WriteOpm(uint8_t reg, uint8_t value) {
  if (observer_) observer_->OnOpmWrite(reg, value);
  int part = -1;
  if (reg == 0x08)
    part = value & 7;
  else if (reg >= 0x20)
    part = reg & 7;
  if (part < 0) {  // global registers
    sound_.WriteOpm(reg, value);
    return;
  }
  const uint8_t d = devices_[part];
  if (!IsOpmDevice(d)) return;  // SSG parts follow the sequencer state instead
  const uint8_t ch = uint8_t(d - 1);
  if (reg == 0x08)
    sound_.WriteOpm(0x08, uint8_t((value & 0x78) | ch));
  else
    sound_.WriteOpm(uint8_t((reg & 0xF8) | ch), value);
}

void DeviceRouter::PcmKeyOn(int ch, int sample, int rate, int volume, int pan) {
  if (observer_) observer_->OnPcmKeyOn(ch, sample);
  const Sample* s = samples_.Get(sample);
  if (!s || volume < 0) {
    sound_.pcm().Stop(ch);
    pcmSample_[size_t(ch)] = -1;
    return;
  }
  // The lone MSM6258 has one level, its own (PCM8 volume 8, the default v8): the volume rule
  // may attenuate it but never lift it above the chip, which only clipped loud banks.
  if (!pcm8_) volume = std::min(volume, 8);
  sound_.pcm().Play(ch, s->data.data(), s->data.size(), rate, volume, pan, s->correction);
  pcmSample_[size_t(ch)] = sample;
}

void DeviceRouter::PcmKeyOff(int ch) {
  sound_.pcm().Stop(ch);
  pcmSample_[size_t(ch)] = -1;
}

void DeviceRouter::SetPcm8(bool on) {
  pcm8_ = on;
  sound_.pcm().SetMode(on);
}

void DeviceRouter::ReleaseSample(int sample) {
  for (int ch = 0; ch < 8; ++ch)
    if (pcmSample_[size_t(ch)] == sample) PcmKeyOff(ch);
}

void DeviceRouter::SyncSsg(int part, int pitch, int attenuation, bool keyed) {
  const uint8_t d = devices_[part];
  if (!IsSsgDevice(d)) return;
  const int ch = d - kFirstSsgDevice;
  if (!keyed) {
    sound_.ssg().KeyOff(ch);
    return;
  }
  // Pitch n * 64 + 5 is MIDI note n + 15; the +5 is the OPM's clock correction.
  const double midi = (pitch - 5) / 64.0 + 15.0;
  sound_.ssg().SetTone(ch, 440.0 * std::pow(2.0, (midi - 69.0) / 12.0));
  // The square wave's volume falls 3 dB a step: four TL steps of 0.75 dB.
  sound_.ssg().SetVolume(ch, std::clamp(15 - attenuation / 4, 0, 15));
}

}  // namespace zovi::machine::mxdrv
