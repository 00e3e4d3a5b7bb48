/*
 * Advances the song on the machine clock and mirrors the result into the driver's segment of
 * emulated memory. RunDue renders sound up to each due tick and then runs Tick, which steps the
 * sequencer, updates the square waves, writes the channel work and calls the hook, in that order,
 * so that the hook finds fresh records. Speed, attenuation, detune and PCM mask live in the
 * control block in emulated memory and are read again through ReadLive wherever they are needed,
 * so a program's direct writes take effect.
 */
#include "machine/mxdrv/driver.h"

#include <algorithm>
#include <cstring>

#include "machine/machine.h"
#include "machine/mxdrv/resident_image.h"
#include "machine/mxdrv/tables.h"
#include "machine/sound/sound_system.h"

namespace zovi::machine::mxdrv {

// The router holds samples_ and the sequencer holds router_, so the members must stay declared in
// that order. An absent driver returns before Boot and Attach: it sets no vector and is not
// serviced.
Driver::Driver(Machine& machine, sound::SoundSystem& sound, const DriverSettings& settings)
    : machine_(machine),
      sound_(sound),
      settings_(settings),
      router_(sound, samples_),
      sequencer_(router_) {
  sequencer_.SetLoopLimit(settings.loops, true);
  nextTick_ = machine_.clock().Now();
  if (!settings_.present) return;
  Boot();
  machine_.Attach(this);
}

Driver::~Driver() {
  if (settings_.present) machine_.Detach(this);
}

void Driver::Boot() {
  Memory& m = machine_.memory();
  m.Fill(DriverAt(0), 0, 0x1000);
  const char signature[] = "mxdrv";
  m.WriteBlock(DriverAt(kSignatureOff), signature, 5);
  char version[32];
  std::snprintf(version, sizeof version, " %d.%02d zovi", settings_.versionMajor,
                settings_.versionMinor);
  m.WriteBlock(DriverAt(kSignatureOff + 5), version, std::strlen(version) + 1);

  ControlBlock cb(m);
  cb.setPcmMask(0xFF);
  cb.setFlags(
      uint8_t(CB_DRAW_ENABLE | (settings_.mxkb ? CB_MXKB : 0) | (settings_.mxkom ? CB_MXKOM : 0)));
  // Three bytes, to include the terminating zero: an empty title that already ends at CR.
  m.WriteBlock(DriverAt(kTitleOff), "\r\n", 3);
  for (int d = 0; d < kDeviceNameCount; ++d) {
    char name[kDeviceNameBytes];
    std::memset(name, d <= kHighestDevice ? ' ' : 0, sizeof name);
    const std::string text = DeviceName(d);
    std::memcpy(name, text.data(), std::min(text.size(), sizeof name));
    m.WriteBlock(DriverAt(uint16_t(kDeviceNamesOff + d * kDeviceNameBytes)), name, sizeof name);
  }
  InitDevices();

  FarCode& code = machine_.code();
  code.AddAt(
      DriverAt(kFarReturnOff), [](Regs&) {}, "mxdrv hook end");
  // Both hooks start at a routine that does nothing, so RunHooks has code to call before a program
  // sets its own.
  m.WriteFar(DriverAt(kFirstHookOff), DriverAt(kFarReturnOff));
  m.WriteFar(DriverAt(kSecondHookOff), DriverAt(kFarReturnOff));
  code.AddAt(
      DriverAt(kEntryOff), [this](Regs& r) { Call(r); }, "mxdrv int F1h");
  machine_.SetVector(0xF1, DriverAt(kEntryOff));
}

LiveControls Driver::ReadLive() const {
  ControlBlock cb(const_cast<Memory&>(machine_.memory()));
  LiveControls live;
  live.baseSpeed = cb.baseSpeed();
  live.attenuation = AttenuationOfByte(cb.attenuation());
  live.masterDetune = cb.masterDetune();
  live.pcmMask = cb.pcmMask();
  return live;
}

uint32_t Driver::TickSamples() const {
  if (!sequencer_.Started()) return kIdleTickSamples;
  return sequencer_.TickSamples(ReadLive());
}

void Driver::RunDue(uint64_t now) {
  if (inTick_) return;  // a hook calling the driver does not nest ticks
  // The next tick counts from at, not now, so late servicing catches up without drift. The
  // interval is read after Tick, so a tempo change applies from the tick that made it.
  while (nextTick_ <= now) {
    const uint64_t at = nextTick_;
    sound_.RenderTo(at);
    Tick(at);
    nextTick_ = at + TickSamples();
  }
}

void Driver::Render(uint64_t now) {
  sound_.RenderTo(now);
}

// Due ticks run first, so a call acts on the song as it stands now and its chip writes follow
// theirs.
void Driver::Stamp() {
  const uint64_t now = machine_.clock().Now();
  RunDue(now);
  sound_.RenderTo(now);
}

void Driver::Tick(uint64_t at) {
  inTick_ = true;
  ControlBlock cb(machine_.memory());
  LiveControls live = ReadLive();
  const int before = live.attenuation;
  const bool wasEnded = sequencer_.Ended();
  const bool started = sequencer_.Started();
  const bool running = sequencer_.Running();
  sequencer_.Tick(live);
  // The sequencer changed only a local copy, so a fade must be written back. fadeRaised_ lets Play
  // reset the attenuation for the next song.
  if (live.attenuation != before) {
    cb.setAttenuation(AttenuationByte(live.attenuation));
    fadeRaised_ = true;
  }
  // Only the change to ended counts; otherwise later ticks would set the end state again after
  // function 11h cleared it.
  if (started && !wasEnded && sequencer_.Ended()) {
    endState_ = true;
    endSample_ = at + TickSamples();  // the end of the ending tick
  }
  // running was taken before the tick, so the tick that ends the song is counted too.
  if (running) played_ += TickSamples();
  SyncDevices();
  WriteChannelWork();
  if (started && observer_) observer_->OnTick(sequencer_.Ticks() - 1, at - playStart_);
  RunHooks();
  inTick_ = false;
}

// The router drops register writes for parts on SSG devices, so their tone and level are pushed
// here every tick. A song that is not running counts as unkeyed, which silences them.
void Driver::SyncDevices() {
  const LiveControls live = ReadLive();
  for (int part = 0; part < 8; ++part) {
    const Track& t = sequencer_.track(part);
    router_.SyncSsg(part, sequencer_.Pitch(t, live), t.attenuation,
                    t.keyed && sequencer_.Running());
  }
}

void Driver::WriteChannelWork() {
  Memory& m = machine_.memory();
  const LiveControls live = ReadLive();
  const bool running = sequencer_.Started();
  for (int ch = 0; ch < kTracks; ++ch) {
    const Track& t = sequencer_.track(ch);
    ChannelWorkRecord w(m, ch);
    w.setKeyOn(running && t.keyOnThisTick);
    w.setSounding(running && t.keyed);
    w.setAttenuation(uint8_t(std::clamp(t.attenuation, 0, 127)));
    w.setVolume(t.volume);
    w.setPan(t.pan);
    if (ch < kFmTracks) {
      const int p = sequencer_.Pitch(t, live);
      // Pitch is in 1/64 semitones: 2885 is 45 * 64 + 5, giving note 45 + 3 = 48 and key fraction
      // 5 << 2 = 20.
      w.setPitch(uint16_t(p));
      w.setKeyCode(KeyCode(p >> 6));
      w.setKeyFraction(uint8_t((p & 63) << 2));
      w.setNote(uint8_t((p >> 6) + 3));
      w.setDevice(router_.device(ch));
      w.setVoice(t.voice >= 0 ? sequencer_.song().body[size_t(t.voice)] : 0);
    } else {
      w.setNote(uint8_t(t.note + 3));
      w.setVoice(t.bank);
    }
  }
}

// Calls only the first hook, read from memory each time so a new one works from the next tick.
// SS:BP points at the channel work and DX holds the record size.
void Driver::RunHooks() {
  Memory& m = machine_.memory();
  const FarPtr first = m.ReadFar(DriverAt(kFirstHookOff));
  Regs r;
  r.ss = kDriverSeg;
  r.bp = kChannelWorkOff;
  r.dx = kChannelWorkSize;
  r.ds = kDriverSeg;
  machine_.code().Call(first, r);
}

void Driver::InitDevices() {
  Memory& m = machine_.memory();
  for (int part = 0; part < 8; ++part) {
    const uint8_t preset = preset_[size_t(part)];
    // A preset of 0 or above the highest device falls back to part + 1: part 2 gets device 3, but
    // a preset of 9 gives it SSG1.
    const uint8_t d = preset != 0 && preset <= kHighestDevice ? preset : uint8_t(part + 1);
    router_.SetDevice(part, d);
    sequencer_.Invalidate(part);
    m.Write8(DriverAt(uint16_t(kPartDevicesOff + part)), d);
  }
  m.WriteBlock(DriverAt(kDevicePresetOff), preset_.data(), preset_.size());
}

// Ended is tested before paused, so a finished song reads as not playing.
uint16_t Driver::StatusWord() const {
  if (!sequencer_.Started() || sequencer_.Ended()) return kStatusNotPlaying;
  if (sequencer_.Paused()) return kStatusPaused;
  return kStatusPlaying;
}

}  // namespace zovi::machine::mxdrv
