#pragma once
// The MDX sequencer: one Tick() per Timer-B overflow, in the driver's order (fade step, tempo,
// then every track A..H, P, Q..W: LFOs, sync wait, gate, length and command read, note start or
// pitch / volume update). It writes to a ChipBus and knows nothing of memory or devices.
#include <array>
#include <cstdint>

#include "machine/mxdrv/chip_bus.h"
#include "machine/mxdrv/lfo.h"
#include "machine/mxdrv/mdx_file.h"
#include "machine/mxdrv/track.h"

namespace zovi::machine::mxdrv {

// What the host changes live; read on every tick. The fade raises `attenuation`.
struct LiveControls {
  int baseSpeed = 0;       // added to the Timer-B value, result clamped to 0..255
  int attenuation = 0;     // TL steps added to every channel, 0..127
  int masterDetune = 0;    // 1/64 semitones on the FM tracks
  uint8_t pcmMask = 0xFF;  // bit n set: PCM track P+n may start notes
};

// The control block keeps the attenuation between ticks in a signed byte; a negative byte
// reads as 0.
inline int8_t AttenuationByte(int attenuation) {
  return int8_t(attenuation);
}
inline int AttenuationOfByte(int8_t byte) {
  return byte < 0 ? 0 : byte;
}

class Sequencer {
 public:
  static constexpr uint8_t kInitialTempo = 200;
  static constexpr int16_t kHostFadeSpeed = 17;

  explicit Sequencer(ChipBus& bus) : bus_(bus) {
    for (int ch = 0; ch < kTracks; ++ch) {
      tracks_[size_t(ch)].index = ch;
      tracks_[size_t(ch)].fm = ch < kFmTracks;
    }
  }

  void Load(const MdxSong& song);
  bool Loaded() const { return loaded_; }
  const MdxSong& song() const { return song_; }
  // After `count` loop counts: fade out with speed 17, or end at once when `fade` is false.
  // 0 = loop for ever.
  void SetLoopLimit(int count, bool fade) {
    loopLimit_ = count;
    fadeAtLimit_ = fade;
  }
  int LoopLimit() const { return loopLimit_; }
  bool FadesAtLimit() const { return fadeAtLimit_; }

  void Start(const LiveControls& live);
  void Tick(LiveControls& live);
  void Pause();
  void Resume();
  // Ends the song at once and silences every channel.
  void Stop();
  void StartFade(int16_t speed);
  // Forgets what was written for a track, so the next note rewrites voice, pan and levels.
  void Invalidate(int ch);

  bool Running() const { return started_ && !ended_ && !paused_; }
  bool Paused() const { return paused_; }
  bool Ended() const { return ended_; }
  bool Started() const { return started_; }
  bool FadeActive() const { return fade_.active; }
  bool Pcm8() const { return pcm8_; }
  int LoopCount() const { return loopCount_; }
  uint32_t Ticks() const { return ticks_; }
  uint8_t Tempo() const { return tempo_; }
  uint8_t TimerB(const LiveControls& live) const;
  // Machine samples in the tick Timer B times now: 16 a count, 16 x (256 - NB).
  uint32_t TickSamples(const LiveControls& live) const { return 16u * (256u - TimerB(live)); }
  int ActiveTracks() const { return pcm8_ ? kTracks : 9; }
  const Track& track(int ch) const { return tracks_[ch]; }
  // The pitch an FM track sounds now, in 1/64 semitones (0..17FFh).
  int Pitch(const Track& t, const LiveControls& live) const;

 private:
  enum class Read { kNext, kStop, kEnd };

  // Ticks.
  void FadeStep(LiveControls& live);
  void TrackTick(Track& t, LiveControls& live);
  void LfoTick(Track& t);
  // Command read.
  void ReadCommands(Track& t, LiveControls& live);
  Read Execute(Track& t, LiveControls& live, int depth);
  Read ReadNote(Track& t, int byte);
  Read ReadRepeat(Track& t, int byte);
  Read ReadLfo(Track& t, int byte);
  Read ReadExtension(Track& t, LiveControls& live, int depth);
  void SelectVoice(Track& t, uint8_t number);
  void EndTrack(Track& t);
  void MarkLooped(Track& t);
  void EndSong();
  // Notes.
  void StartNote(Track& t, const LiveControls& live);
  void StartPcmNote(Track& t, const LiveControls& live);
  void LoadVoice(Track& t);
  void KeyOff(Track& t);
  void WritePitch(Track& t, const LiveControls& live, bool force);
  void WriteVolume(Track& t, const LiveControls& live, bool force);
  int FmAttenuation(const Track& t, const LiveControls& live) const;
  int Pcm8Volume(const Track& t, const LiveControls& live) const;
  void Opm(uint8_t reg, uint8_t value);
  void MuteCarriers();

  // Bounded access to the body: -1 past its end.
  int Byte(int32_t at) const;
  int Fetch(Track& t);
  int FetchWord(Track& t);

  struct Fade {
    bool active = false;
    int16_t speed = 0;
    int counter = 0;
  };

  ChipBus& bus_;
  MdxSong song_;
  bool loaded_ = false;
  std::array<Track, kTracks> tracks_{};
  std::array<bool, kTracks> sync_{};
  std::array<uint8_t, 256> opm_{};  // what was last written, for read-modify-write of 1Bh
  Random random_;
  Fade fade_;
  bool started_ = false, paused_ = false, ended_ = false;
  bool pcm8_ = false;
  bool pcmCut_ = false;
  uint8_t tempo_ = kInitialTempo;
  uint16_t playingMask_ = 0, notLoopedMask_ = 0;
  int loopCount_ = 0;
  int loopLimit_ = 2;
  bool fadeAtLimit_ = true;
  bool limitReached_ = false;
  bool endAfterTick_ = false;
  uint32_t ticks_ = 0;
};

}  // namespace zovi::machine::mxdrv
