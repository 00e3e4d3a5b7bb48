/*
 * Plays a loaded song tick by tick and turns its track data into chip writes. Load stores the
 * song, Start resets tracks and chip, and each Tick steps the fade, rewrites the tempo and runs
 * the tracks in order. For each track, TrackTick moves the LFOs, counts gate and length, reads
 * commands when a length runs out, then starts a note or refreshes pitch and level. The started,
 * paused and ended flags decide how far a tick gets. Tracks share the sync flags and the random
 * generator, so their order matters.
 */
#include "machine/mxdrv/sequencer.h"

#include <algorithm>

namespace zovi::machine::mxdrv {

void Sequencer::Load(const MdxSong& song) {
  song_ = song;
  loaded_ = true;
  started_ = paused_ = ended_ = false;
  fade_ = Fade{};
}

void Sequencer::Start(const LiveControls& live) {
  if (!loaded_) return;
  // A fresh working copy: repeat counters are written into the data as it plays.
  for (int ch = 0; ch < kTracks; ++ch) {
    Track& t = tracks_[ch];
    t = Track{};
    t.index = ch;
    t.fm = ch < kFmTracks;
    t.pos = song_.trackOffset[ch];
    t.ended = ch >= song_.trackCount;
  }
  sync_.fill(false);
  fade_ = Fade{};
  started_ = true;
  paused_ = ended_ = pcm8_ = pcmCut_ = limitReached_ = endAfterTick_ = false;
  tempo_ = kInitialTempo;
  // One bit each for A..H and P, as PCM8 starts switched off.
  playingMask_ = notLoopedMask_ = 0x01FF;
  loopCount_ = 0;
  ticks_ = 0;
  bus_.SetPcm8(false);
  for (int ch = 0; ch < 8; ++ch) {
    bus_.PcmKeyOff(ch);
    Opm(0x08, uint8_t(ch));
  }
  Opm(0x01, 0x00);
  Opm(0x0F, 0x00);
  // Register 19h holds two depths and bit 7 picks which one is written, so clearing both takes two
  // writes.
  Opm(0x19, 0x00);
  Opm(0x19, 0x80);
  for (int ch = 0; ch < 8; ++ch) Opm(uint8_t(0x38 + ch), 0x00);
  Opm(0x12, TimerB(live));
}

uint8_t Sequencer::TimerB(const LiveControls& live) const {
  // Tempo 200 with base speed 100 gives 255; without the clamp it would wrap to 44.
  return uint8_t(std::clamp(int(tempo_) + live.baseSpeed, 0, 255));
}

void Sequencer::Tick(LiveControls& live) {
  if (!started_) return;
  ++ticks_;
  for (Track& t : tracks_) t.keyOnThisTick = false;
  // Runs before the pause check, so a fade goes on while the song is paused.
  FadeStep(live);
  if (paused_ || ended_) return;
  Opm(0x12, TimerB(live));
  // PCM8 can switch on while track A runs; Q..W then start in this same tick.
  for (int ch = 0; ch < kTracks; ++ch) {
    if (ch > 8 && !pcm8_) break;
    TrackTick(tracks_[ch], live);
    if (ended_) break;
  }
  // A loop limit reached without a fade ends the song once the whole tick has played.
  if (endAfterTick_) {
    endAfterTick_ = false;
    EndSong();
  }
}

void Sequencer::TrackTick(Track& t, LiveControls& live) {
  if (t.fm) LfoTick(t);
  bool read = false;
  if (t.waiting) {
    // While a track waits, its gate and length stand still, but pitch and level keep following the
    // LFOs and live controls.
    if (!sync_[t.index]) {
      if (t.fm && !t.notePending) {
        WritePitch(t, live, false);
        WriteVolume(t, live, false);
      }
      return;
    }
    sync_[t.index] = false;
    t.waiting = false;
    read = true;
  } else {
    // The gate is counted before commands are read, so a gate and a length ending on the same tick
    // release the old note first. With noKeyOff the track stays keyed and the next note becomes a
    // tie.
    if (!t.noKeyOff && t.gate > 0 && --t.gate == 0) KeyOff(t);
    if (--t.length <= 0) {
      if (t.ended)
        t.length = 128;  // an ended track idles on long rests
      else
        read = true;
    }
  }
  if (read) ReadCommands(t, live);
  if (t.notePending) {
    if (t.delayCount > 0) {
      --t.delayCount;
      if (t.fm) {
        WritePitch(t, live, false);
        WriteVolume(t, live, false);
      }
    } else {
      StartNote(t, live);
    }
  } else if (t.fm) {
    WritePitch(t, live, false);
    WriteVolume(t, live, false);
  }
}

void Sequencer::LfoTick(Track& t) {
  // A note still waiting for its start holds back both the bend and the LFO delay.
  const bool delayPending = t.notePending && t.delayCount > 0;
  if (t.portaOn && !delayPending)
    t.portaAcc = int32_t(uint32_t(t.portaAcc) + uint32_t(t.portaStep));
  if (t.lfoDelayCount > 0) {
    // StartNote sets the count after this tick's LfoTick. A delay of 3 thus restarts the waves on
    // the third tick after the note, and the first Step comes on the fourth.
    if (!delayPending && --t.lfoDelayCount == 0) {
      if (t.pitchLfo.on) t.pitchLfo.Restart();
      if (t.volumeLfo.on) t.volumeLfo.Restart();
    }
    return;
  }
  if (t.pitchLfo.on) t.pitchLfo.Step(random_);
  if (t.volumeLfo.on) t.volumeLfo.Step(random_);
}

void Sequencer::FadeStep(LiveControls& live) {
  if (!fade_.active) return;
  // Speed 17 counts 17, 15 and so on to -1 in nine ticks, and the tenth raises the attenuation:
  // one step every ten ticks.
  if (fade_.counter >= 0) {
    fade_.counter -= 2;
    return;
  }
  const int f = std::clamp(live.attenuation, 0, 127);
  if (f >= 10 && !pcm8_) pcmCut_ = true;
  if (f >= 62) {
    live.attenuation = 127;
    fade_.active = false;
    // EndSong comes with Pause so that the carriers are muted and Resume, which refuses an ended
    // song, cannot bring them back.
    EndSong();
    Pause();
    return;
  }
  live.attenuation = f + 1;
  fade_.counter = fade_.speed;
}

void Sequencer::StartFade(int16_t speed) {
  if (!started_ || ended_) return;
  fade_.active = true;
  fade_.speed = speed;
  fade_.counter = speed;
}

void Sequencer::Pause() {
  if (!started_) return;
  paused_ = true;
  MuteCarriers();
  for (int ch = 0; ch < 8; ++ch) bus_.PcmKeyOff(ch);
  // The samples were cut, so the next PCM note must be a fresh key-on. FM tracks stay keyed and
  // are only muted.
  for (Track& t : tracks_)
    if (!t.fm) t.keyed = false;
}

void Sequencer::Resume() {
  if (!started_ || !paused_ || ended_) return;
  paused_ = false;
  // -1 matches no real attenuation, so the next WriteVolume restores the muted carriers.
  for (Track& t : tracks_) t.lastAttenuation = -1;
}

void Sequencer::Stop() {
  if (!started_) return;
  ended_ = true;
  paused_ = false;
  fade_.active = false;
  for (int ch = 0; ch < 8; ++ch) bus_.PcmKeyOff(ch);
  // Fastest release on every operator, then every key off.
  for (int reg = 0xE0; reg <= 0xFF; ++reg) Opm(uint8_t(reg), 0x0F);
  for (int ch = 0; ch < 8; ++ch) Opm(0x08, uint8_t(ch));
  for (Track& t : tracks_) t.keyed = false;
}

void Sequencer::MuteCarriers() {
  for (int ch = 0; ch < kFmTracks; ++ch) {
    Track& t = tracks_[ch];
    for (int k = 0; k < 4; ++k)
      if (t.carriers & (1 << k)) Opm(uint8_t(0x60 + 8 * k + ch), 0x7F);
    t.lastAttenuation = -1;
  }
}

void Sequencer::Invalidate(int ch) {
  Track& t = tracks_[ch];
  // A track without a voice has no record to reload. Clearing keyed below makes the next note a
  // full key-on instead of a tie.
  t.voiceChanged = t.voice >= 0;
  t.lastPanFbcon = 0xFF;
  t.lastPitch = -1;
  t.lastAttenuation = -1;
  t.keyed = false;
}

void Sequencer::EndTrack(Track& t) {
  t.ended = true;
  t.waiting = false;
  t.length = 128;
  const uint16_t bit = uint16_t(1u << t.index);
  // A track already out of the mask must not end the song a second time.
  if (!(playingMask_ & bit)) return;
  playingMask_ &= uint16_t(~bit);
  if (playingMask_ == 0) EndSong();
}

void Sequencer::MarkLooped(Track& t) {
  notLoopedMask_ &= uint16_t(~(1u << t.index));
  // A loop counts only when every track still playing has looped. With A and B playing, A's mark
  // alone returns here and B's completes the count.
  if ((notLoopedMask_ & playingMask_) != 0) return;
  ++loopCount_;
  notLoopedMask_ = pcm8_ ? 0xFFFF : 0x01FF;
  if (loopLimit_ > 0 && loopCount_ >= loopLimit_ && !limitReached_) {
    limitReached_ = true;
    if (fadeAtLimit_) {
      if (!fade_.active) StartFade(kHostFadeSpeed);  // a fade already running goes on
    } else
      endAfterTick_ = true;
  }
}

void Sequencer::EndSong() {
  ended_ = true;
  fade_.active = false;
  // LoopCount() reports 65535 once the song has ended.
  loopCount_ = 0xFFFF;
}

void Sequencer::Opm(uint8_t reg, uint8_t value) {
  opm_[reg] = value;
  bus_.WriteOpm(reg, value);
}

int Sequencer::Byte(int32_t at) const {
  if (at < 0 || size_t(at) >= song_.body.size()) return -1;
  return song_.body[size_t(at)];
}

int Sequencer::Fetch(Track& t) {
  const int b = Byte(t.pos);
  // The position stays put at the end of the data, so further fetches keep returning -1.
  if (b >= 0) ++t.pos;
  return b;
}

int Sequencer::FetchWord(Track& t) {
  // Separate statements fix the reading order: bytes 12h 34h give 1234h.
  const int hi = Fetch(t);
  const int lo = Fetch(t);
  return hi < 0 || lo < 0 ? -1 : (hi << 8 | lo);
}

}  // namespace zovi::machine::mxdrv
