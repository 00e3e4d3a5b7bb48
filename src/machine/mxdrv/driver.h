#pragma once
// The resident sound driver behind int F1h: resident image, control block, channel work, the
// MDX sequencer on Timer-B ticks, samples, devices, status and the display hook chain.
//
// It takes part in Service(): RunDue runs every due tick (chip writes stamped at the tick's
// sample, then the channel work and the hook chain); Render renders the chips up to now.
// Ticks go on while no song plays: at the last tempo, or 100 Hz before any song.
#include <array>
#include <cstdint>
#include <memory>

#include "machine/machine_config.h"
#include "machine/mxdrv/devices.h"
#include "machine/mxdrv/observer.h"
#include "machine/mxdrv/samples.h"
#include "machine/mxdrv/sequencer.h"
#include "machine/registers.h"
#include "machine/serviced.h"

namespace zovi::sound {
class SoundSystem;
}

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::mxdrv {

// Status word of function 10h,00h (BX).
inline constexpr uint16_t kStatusPlaying = 0x0000;
inline constexpr uint16_t kStatusNotPlaying = 0x4000;  // bit 14
inline constexpr uint16_t kStatusPaused = 0x6000;      // bits 14 and 13

class Driver : public Serviced {
 public:
  static constexpr uint32_t kIdleTickSamples = 625;  // 100 Hz before any song

  Driver(Machine& machine, sound::SoundSystem& sound, const DriverSettings& settings);
  ~Driver() override;
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  bool present() const { return settings_.present; }
  // The int F1h service.
  void Call(Regs& regs);

  void RunDue(uint64_t now) override;
  void Render(uint64_t now) override;
  uint64_t NextDue() const override { return nextTick_; }

  void SetObserver(DriverObserver* o) {
    observer_ = o;
    router_.SetObserver(o);
  }
  // End a looping song after `count` loops: with a fade (speed 17) or at once.
  void SetLoopLimit(int count, bool fade) { sequencer_.SetLoopLimit(count, fade); }

  uint16_t StatusWord() const;
  bool EndState() const { return endState_; }
  uint32_t BufferCount() const { return bufferCount_; }
  uint64_t PlayStartSample() const { return playStart_; }
  // Machine samples of the song played since its play: the ticks it ran, not those it stood
  // paused, so that at its end it is the length the sequencer's dry run gives.
  uint64_t PlayedSamples() const { return played_; }
  // Plays since boot: a new number for every song started, the same one again included.
  uint32_t Plays() const { return plays_; }
  // Machine time at which the tick that ended the song was over.
  uint64_t EndSample() const { return endSample_; }
  const Sequencer& sequencer() const { return sequencer_; }
  const SampleStore& samples() const { return samples_; }
  const DeviceRouter& router() const { return router_; }
  Machine& machine() { return machine_; }
  const DriverSettings& settings() const { return settings_; }

 private:
  // Functions of int F1h (AH, AL).
  void SendMdx(Regs& r);
  void SendSample(Regs& r);
  void Play();
  void Stop();
  void GetInfo(Regs& r);
  void Devices(Regs& r);
  void Hooks(Regs& r);
  void Status(Regs& r);

  void Boot();
  void Tick(uint64_t at);
  LiveControls ReadLive() const;
  void WriteChannelWork();
  void RunHooks();
  void SyncDevices();
  void InitDevices();
  uint32_t TickSamples() const;
  void Stamp();  // chip writes from a call land at the current time

  Machine& machine_;
  sound::SoundSystem& sound_;
  DriverSettings settings_;
  SampleStore samples_;
  DeviceRouter router_;
  Sequencer sequencer_;
  DriverObserver* observer_ = nullptr;
  std::array<uint8_t, 8> preset_{};
  uint64_t nextTick_ = 0;
  uint64_t playStart_ = 0;
  uint64_t played_ = 0;
  uint32_t plays_ = 0;
  uint64_t endSample_ = 0;
  bool endState_ = false;
  bool fadeRaised_ = false;  // the attenuation byte was raised by a fade
  bool inTick_ = false;
  uint32_t bufferCount_ = 0;
};

}  // namespace zovi::machine::mxdrv
