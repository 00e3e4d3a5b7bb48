#pragma once
// Playing devices and the routing of the sequencer's output to the sound chips.
//
//   device  0      NONE: the part is silent
//           1..8   OPM1..OPM8: OPM channel device - 1
//           9..11  SSG1..SSG3: a square wave at the part's pitch and level
// Parts A..H (tracks 0..7) each have a device; PCM tracks always go to the PCM channels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/mxdrv/chip_bus.h"
#include "machine/mxdrv/observer.h"
#include "machine/mxdrv/samples.h"

namespace zovi::sound {
class SoundSystem;
}

namespace zovi::machine::mxdrv {

inline constexpr uint8_t kDeviceNone = 0;
inline constexpr uint8_t kFirstSsgDevice = 9;
inline constexpr uint8_t kHighestDevice = 11;

std::string DeviceName(int device);  // "NONE", "OPM1".., "SSG1".., "" beyond
bool IsOpmDevice(uint8_t d);
bool IsSsgDevice(uint8_t d);

class DeviceRouter : public ChipBus {
 public:
  DeviceRouter(sound::SoundSystem& sound, SampleStore& samples)
      : sound_(sound), samples_(samples) {}

  void SetObserver(DriverObserver* o) { observer_ = o; }
  uint8_t device(int part) const { return devices_[part]; }
  // Keys off what the part sounded on its old device.
  void SetDevice(int part, uint8_t device);
  const std::array<uint8_t, 8>& devices() const { return devices_; }

  void WriteOpm(uint8_t reg, uint8_t value) override;
  void PcmKeyOn(int ch, int sample, int rate, int volume, int pan) override;
  void PcmKeyOff(int ch) override;
  void SetPcm8(bool on) override;

  // Stops every PCM channel playing `sample` (before its data changes).
  void ReleaseSample(int sample);
  // Square waves follow the FM parts routed to SSG devices: pitch (1/64 semitone), level in
  // TL steps, keyed or not.
  void SyncSsg(int part, int pitch, int attenuation, bool keyed);

 private:
  sound::SoundSystem& sound_;
  SampleStore& samples_;
  DriverObserver* observer_ = nullptr;
  std::array<uint8_t, 8> devices_{1, 2, 3, 4, 5, 6, 7, 8};
  std::array<int, 8> pcmSample_{-1, -1, -1, -1, -1, -1, -1, -1};
  bool pcm8_ = false;
};

}  // namespace zovi::machine::mxdrv
