// Note start, key-off and the per-tick pitch and level writes of the FM tracks.
#include <algorithm>

#include "machine/mxdrv/sequencer.h"
#include "machine/mxdrv/tables.h"

namespace zovi::machine::mxdrv {

namespace {
// Voice record bytes 3..26 go to these register groups, four operators each (M1 M2 C1 C2).
constexpr uint8_t kOperatorGroups[6] = {0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0};
constexpr uint8_t kGroupMasks[6] = {0x7F, 0x7F, 0xDF, 0x9F, 0xDF, 0xFF};

// A track's attenuation in TL steps: its volume (v0..v15 through the table, 80h + n as n
// steps) plus the fade offset, saturated at 127, silence on every device (the carriers' TL
// range, the channel work's byte; the PCM8 volume table ends long before it).
int Attenuation(const Track& t, const LiveControls& live) {
  const int volume = t.volume >= 0x80 ? t.volume - 0x80 : kVolumeAttenuation[t.volume & 15];
  return std::min(127, volume + std::clamp(live.attenuation, 0, 127));
}
}  // namespace

// TrackTick calls this once a pending note's delay has run out. A track still keyed makes the note
// a tie: voice, pan, pitch and level are brought up to date, but the LFO restart and the key-on
// are skipped, so the envelope runs on.
void Sequencer::StartNote(Track& t, const LiveControls& live) {
  t.notePending = false;
  if (!t.fm) {
    StartPcmNote(t, live);
    return;
  }
  const bool tie = t.keyed;
  if (t.voiceChanged) LoadVoice(t);
  // Must follow LoadVoice, which can change fbcon. Pan 3 with fbcon 04h gives C4h.
  const uint8_t panFbcon = uint8_t(t.pan << 6 | t.fbcon);
  if (panFbcon != t.lastPanFbcon) {
    Opm(uint8_t(0x20 + t.index), panFbcon);
    t.lastPanFbcon = panFbcon;
  }
  if (!tie) {
    // The offsets rest at 0 until LfoTick has counted the delay down and restarts the waves.
    // Without a delay they run on across notes.
    if (t.lfoDelay > 0) {
      t.pitchLfo.offset = 0;
      t.volumeLfo.offset = 0;
      t.lfoDelayCount = t.lfoDelay;
    }
    if (t.lfoSync) {
      // Setting and then clearing bit 1 of register 01h restarts the chip's own LFO.
      Opm(0x01, 0x02);
      Opm(0x01, 0x00);
    }
  }
  t.portaAcc = 0;
  WritePitch(t, live, true);
  WriteVolume(t, live, true);
  t.keyOnThisTick = true;
  if (tie) return;
  // KeyOff left the chip keyed in this mode, so the old note must be released here for the
  // envelope to start afresh.
  if (t.keyOffAtKeyOn) Opm(0x08, uint8_t(t.index));
  // Slot mask 15 on track 2 gives 7Ah.
  Opm(0x08, uint8_t(t.slotMask << 3 | t.index));
  t.keyed = true;
}

void Sequencer::StartPcmNote(Track& t, const LiveControls& live) {
  const int pcmCh = t.index - kFmTracks;
  if (!(live.pcmMask & (1u << pcmCh))) return;  // a muted part reads on but starts nothing
  t.attenuation = Attenuation(t, live);
  t.keyOnThisTick = true;
  if (t.keyed) return;  // a tie does not retrigger the sample
  int sample = (t.notePitch >> 6) & 0x3FF;
  if (t.notePitch < 0) sample = 0;
  int rate = t.rate;
  if (pcm8_)
    sample += t.bank * 96;
  else
    rate = rate > 4 ? 4 : rate;
  const int volume = pcmCut_ ? -1 : Pcm8Volume(t, live);
  bus_.PcmKeyOn(pcmCh, sample, rate, volume, t.pan);
  t.keyed = true;
}

// Needs t.voice to be the body offset of a full voice record. It only sets up the operators;
// StartNote then writes pan and the carrier levels.
void Sequencer::LoadVoice(Track& t) {
  t.voiceChanged = false;
  const uint8_t* v = song_.body.data() + t.voice;
  t.fbcon = v[1] & 0x3F;
  t.slotMask = v[2] & 0x0F;
  t.carriers = kCarriers[t.fbcon & 7];
  for (int g = 0; g < 6; ++g) {
    for (int k = 0; k < 4; ++k) {
      uint8_t value = v[3 + 4 * g + k] & kGroupMasks[g];
      if (g == 1 && (t.carriers & (1 << k))) value = 0x7F;  // carriers stay silent until levelled
      Opm(uint8_t(kOperatorGroups[g] + 8 * k + t.index), value);
    }
  }
  t.lastPanFbcon = 0xFF;
  t.lastAttenuation = -1;
}

void Sequencer::KeyOff(Track& t) {
  if (!t.keyed) return;
  // Cleared even when the chip's key-off is put off, so the next note counts as new and not as a
  // tie.
  t.keyed = false;
  if (t.keyOffAtKeyOn) return;  // E7h 03h: the key-off comes just before the next key-on
  if (t.fm)
    Opm(0x08, uint8_t(t.index));
  else
    bus_.PcmKeyOff(t.index - kFmTracks);
}

int Sequencer::Pitch(const Track& t, const LiveControls& live) const {
  const int raw = t.notePitch + (t.portaAcc >> 16) + t.pitchLfo.Units() + live.masterDetune;
  // The sum wraps before the clamp: 32768 becomes -32768 and ends as 0, not as the highest pitch.
  const int p = int16_t(uint16_t(raw));  // the driver's 16-bit arithmetic
  return std::clamp(p, 0, kMaxPitch);
}

void Sequencer::WritePitch(Track& t, const LiveControls& live, bool force) {
  const int p = Pitch(t, live);
  if (!force && p == t.lastPitch) return;
  t.lastPitch = p;
  // Pitch 645 is semitone 10 and fraction 5; the fraction sits in the upper six bits, so 20 is
  // written.
  Opm(uint8_t(0x30 + t.index), uint8_t((p & 63) << 2));
  Opm(uint8_t(0x28 + t.index), KeyCode(p >> 6));
}

int Sequencer::FmAttenuation(const Track& t, const LiveControls& live) const {
  int a = Attenuation(t, live);
  if (t.volumeLfo.on) a = std::min(127, a + t.volumeLfo.Steps());
  return a;
}

void Sequencer::WriteVolume(Track& t, const LiveControls& live, bool force) {
  const int a = FmAttenuation(t, live);
  // Kept current even when no register needs writing.
  t.attenuation = a;
  if (!force && a == t.lastAttenuation) return;
  t.lastAttenuation = a;
  if (t.voice < 0) return;
  const uint8_t* v = song_.body.data() + t.voice;
  for (int k = 0; k < 4; ++k) {
    // Only carriers set the loudness; changing a modulator's level would change the timbre. A
    // voice level of 20 with attenuation 30 writes 50.
    if (!(t.carriers & (1 << k))) continue;
    const int tl = std::min(127, (v[7 + k] & 0x7F) + a);
    Opm(uint8_t(0x60 + 8 * k + t.index), uint8_t(tl));
  }
}

int Sequencer::Pcm8Volume(const Track& t, const LiveControls& live) const {
  const int a = Attenuation(t, live);
  return a >= int(kPcm8Volume.size()) ? -1 : kPcm8Volume[size_t(a)];
}

}  // namespace zovi::machine::mxdrv
