// The command read of a track: bytes are executed until a note, rest, wait or end stops it.
#include <algorithm>

#include "machine/mxdrv/sequencer.h"
#include "machine/mxdrv/tables.h"

namespace zovi::machine::mxdrv {

namespace {
// A read that executes this many commands without reaching a note or rest is looping in its
// own data (a loop or repeat with an empty body): the track is ended rather than hang.
constexpr int kMaxCommandsPerRead = 4096;
}  // namespace

// Runs Execute() until it reports a stop or an end. The two flags cleared first are set again by
// F7h and F2h, so those commands hold for one read and must be repeated before each note they
// concern.
void Sequencer::ReadCommands(Track& t, LiveControls& live) {
  t.noKeyOff = false;
  t.portaOn = false;
  for (int i = 0; i < kMaxCommandsPerRead; ++i) {
    const Read r = Execute(t, live, 0);
    if (r == Read::kStop) return;
    if (r == Read::kEnd) {
      EndTrack(t);
      return;
    }
    // A command may return kNext although the track or the sequencer has ended meanwhile, and
    // reading must not go on then.
    if (t.ended || ended_) return;
  }
  EndTrack(t);
}

// Executes one command at t.pos. kNext asks for another, kStop leaves the track with a length to
// run or a sync to wait for, and kEnd ends it. A negative fetch means there is no byte, so cut-off
// data ends the track. depth is above 0 inside E7h 04h.
Sequencer::Read Sequencer::Execute(Track& t, LiveControls& live, int depth) {
  const int b = Fetch(t);
  if (b < 0) return Read::kEnd;
  if (b < 0x80) {
    // The byte is one less than the length: 2Fh rests for 48.
    t.gate = t.length = b + 1;
    t.notePending = false;
    return Read::kStop;
  }
  if (b < 0xE0) return ReadNote(t, b);
  switch (b) {
    case 0xFF: {  // tempo
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      tempo_ = uint8_t(v);
      // The register gets TimerB(live), not the byte itself, while FEh below writes its value raw.
      // tempo_ keeps the song's own value in both cases.
      Opm(0x12, TimerB(live));
      return Read::kNext;
    }
    case 0xFE: {  // OPM register write
      // Declarators are evaluated left to right, so the register is fetched before the value. As
      // arguments of one call their order would not be fixed.
      const int r = Fetch(t), v = Fetch(t);
      if (r < 0 || v < 0) return Read::kEnd;
      if (r == 0x12) tempo_ = uint8_t(v);
      Opm(uint8_t(r), uint8_t(v));
      return Read::kNext;
    }
    case 0xFD: {  // voice / PCM bank
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      if (t.fm)
        SelectVoice(t, uint8_t(v));
      else
        t.bank = uint8_t(v);
      return Read::kNext;
    }
    case 0xFC: {  // pan
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.pan = uint8_t(v & 3);
      return Read::kNext;
    }
    case 0xFB: {  // volume
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.volume = uint8_t(v);
      return Read::kNext;
    }
    case 0xFA:  // one step quieter
      // Below 80h a larger volume is louder; from 80h up a larger one is quieter. The steps never
      // cross from one scale to the other: 0 and FFh are the quiet ends, 0Fh and 80h the loud
      // ones.
      if (t.volume < 0x80)
        t.volume = t.volume > 0 ? uint8_t(t.volume - 1) : 0;
      else if (t.volume < 0xFF)
        ++t.volume;
      return Read::kNext;
    case 0xF9:  // one step louder
      if (t.volume < 0x80)
        t.volume = t.volume < 0x0F ? uint8_t(t.volume + 1) : uint8_t(t.volume);
      else if (t.volume > 0x80)
        --t.volume;
      return Read::kNext;
    case 0xF8: {  // gate time
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.gateSetting = uint8_t(v);
      return Read::kNext;
    }
    case 0xF7:
      t.noKeyOff = true;
      return Read::kNext;
    case 0xF6:
    case 0xF5:
    case 0xF4:
      return ReadRepeat(t, b);
    case 0xF3: {  // detune
      const int v = FetchWord(t);
      if (v < 0) return Read::kEnd;
      t.detune = int16_t(uint16_t(v));
      return Read::kNext;
    }
    case 0xF2: {  // portamento
      const int v = FetchWord(t);
      if (v < 0) return Read::kEnd;
      // The word is made signed before it is widened: FFF0h is -16 and gives -4096.
      t.portaStep = int32_t(int16_t(uint16_t(v))) * 256;
      t.portaOn = true;
      return Read::kNext;
    }
    case 0xF1: {  // end or loop
      const int hi = Fetch(t);
      // A first byte of 00h ends the track without a second being read. Otherwise the two bytes
      // are a backward distance from the position after them: FFF0h - 10000h = -16.
      if (hi <= 0) return Read::kEnd;
      const int lo = Fetch(t);
      if (lo < 0) return Read::kEnd;
      t.pos += (hi << 8 | lo) - 0x10000;
      // The target is checked first, so a jump outside the data is not counted as a loop.
      if (Byte(t.pos) < 0) return Read::kEnd;
      MarkLooped(t);
      return Read::kNext;
    }
    case 0xF0: {  // key-on delay
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.keyOnDelay = uint8_t(v);
      return Read::kNext;
    }
    case 0xEF: {  // sync send
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      sync_[v & 15] = true;
      return Read::kNext;
    }
    case 0xEE:  // sync wait
      // A send that came before the wait has left its flag set, and the track uses it up and goes
      // straight on. Otherwise it stops with t.pos already past this command.
      if (sync_[t.index]) {
        sync_[t.index] = false;
        return Read::kNext;
      }
      t.waiting = true;
      return Read::kStop;
    case 0xED: {  // noise (FM) or sample rate (PCM)
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      if (t.fm)
        Opm(0x0F, uint8_t(v));
      else
        t.rate = uint8_t(v & 7);
      return Read::kNext;
    }
    case 0xEC:
    case 0xEB:
    case 0xEA:
      return ReadLfo(t, b);
    case 0xE9: {  // LFO delay
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.lfoDelay = uint8_t(v);
      return Read::kNext;
    }
    case 0xE8:  // PCM8 on; honoured only in songs laid out for 16 tracks
      // The pcm8_ test makes a second E8h do nothing; it would otherwise set the mask bits of all
      // seven added tracks again. Those are bits 9 to 15, tracks Q to W.
      if (song_.trackCount == kTracks && !pcm8_) {
        pcm8_ = true;
        pcmCut_ = false;
        playingMask_ |= 0xFE00;
        notLoopedMask_ |= 0xFE00;
        bus_.SetPcm8(true);
      }
      return Read::kNext;
    case 0xE7:
      return ReadExtension(t, live, depth);
    default:  // E0h..E6h are undefined: the track ends
      return Read::kEnd;
  }
}

Sequencer::Read Sequencer::ReadNote(Track& t, int byte) {
  const int len = Fetch(t);
  if (len < 0) return Read::kEnd;
  const int n = byte - 0x80;
  const int length = len + 1;
  t.note = n;
  // Neighbouring notes are 64 units apart: byte A4h is note 36, so its pitch is 36 x 64 + 5 = 2309
  // before detune.
  t.notePitch = int16_t(uint16_t(n * 64 + 5 + t.detune));
  t.notePending = true;
  t.delayCount = t.keyOnDelay;
  const int g = t.gateSetting;
  if (g < 0x80) {
    // The setting counts eighths: 4 with a length of 48 (len 47) gives 188 / 8 = 23, plus 1 = 24.
    // The result is kept to a byte, where 0 stands for 256, as with setting 8 and len 255.
    const int gate = (((g * len) >> 3) + 1) & 0xFF;
    t.gate = gate == 0 ? 256 : gate;
  } else {
    // From 80h up the setting is a distance from the note's end: FEh gives k = 2, so a length of
    // 48 has gate 46. A note no longer than k still gets 1.
    const int k = 256 - g;
    t.gate = length > k ? length - k : 1;
  }
  t.length = length;
  return Read::kStop;
}

Sequencer::Read Sequencer::ReadRepeat(Track& t, int byte) {
  if (byte == 0xF6) {  // count, counter
    const int count = Fetch(t);
    if (count < 0 || Byte(t.pos) < 0) return Read::kEnd;
    // The working counter lives in the song data itself, just before the repeat body, so playing
    // changes song_.body. Passing F6h again reloads it, which lets an inner repeat run afresh on
    // each outer pass.
    song_.body[size_t(t.pos)] = uint8_t(count);
    ++t.pos;
    return Read::kNext;
  }
  const int w = FetchWord(t);
  if (w < 0) return Read::kEnd;
  if (byte == 0xF5) {  // repeat end: counter just before the body
    const int32_t body = t.pos + int16_t(uint16_t(w));
    const int32_t counter = body - 1;
    if (Byte(counter) < 0 || Byte(body) < 0) return Read::kEnd;
    uint8_t& c = song_.body[size_t(counter)];
    // A count of 3 goes 2, 1, 0 and plays the body three times. A count of 0 wraps to 255 and
    // gives 256 passes.
    if (--c != 0) t.pos = body;
    return Read::kNext;
  }
  // F4h: escape on the last pass; w points at the matching F5h's operand.
  const int32_t operand = t.pos + w;
  const int hi = Byte(operand), lo = Byte(operand + 1);
  if (hi < 0 || lo < 0) return Read::kEnd;
  // Finds the counter as F5h does: the end of its operand plus the signed offset is the body, and
  // the counter is one byte before.
  const int32_t counter = operand + 2 + int16_t(uint16_t(hi << 8 | lo)) - 1;
  const int c = Byte(counter);
  if (c < 0) return Read::kEnd;
  // A counter of 1 means F5h would bring it to 0, so this is the last pass and reading goes on
  // after the F5h. The counter stays at 1 until F6h reloads it.
  if (c == 1) t.pos = operand + 2;
  return Read::kNext;
}

Sequencer::Read Sequencer::ReadLfo(Track& t, int byte) {
  const int w = Fetch(t);
  if (w < 0) return Read::kEnd;
  if (byte == 0xEA) {  // hardware LFO
    const uint8_t reg = uint8_t(0x38 + (t.index & 7));
    // Bit 0 switches the LFO for this channel. Off writes 0 but keeps hwLfoSensitivity, so on can
    // restore it.
    if (w >= 0x80) {
      if (t.fm) Opm(reg, (w & 1) ? t.hwLfoSensitivity : 0);
      return Read::kNext;
    }
    int v[4];
    for (int& x : v)
      if ((x = Fetch(t)) < 0) return Read::kEnd;
    // Tested only after the operands are fetched, so a PCM track steps over them and stays aligned
    // with its data.
    if (!t.fm) return Read::kNext;
    // The top two bits of register 1Bh are not part of the waveform, so they are carried over from
    // the last value.
    Opm(0x1B, uint8_t((opm_[0x1B] & 0xC0) | (w & 3)));
    Opm(0x18, uint8_t(v[0]));
    // Register 19h holds two depths behind one address, told apart by bit 7 of the value, hence
    // two writes.
    Opm(0x19, uint8_t(v[1]));
    Opm(0x19, uint8_t(v[2]));
    t.hwLfoSensitivity = uint8_t(v[3]);
    Opm(reg, t.hwLfoSensitivity);
    t.lfoSync = (w & 0x40) != 0;
    return Read::kNext;
  }
  const bool pitch = byte == 0xEC;
  // Switching on restarts the LFO; switching off clears its offset, so no shift is left on the
  // pitch or volume.
  if (w >= 0x80) {
    if (pitch) {
      t.pitchLfo.on = (w & 1) != 0;
      if (t.pitchLfo.on)
        t.pitchLfo.Restart();
      else
        t.pitchLfo.offset = 0;
    } else {
      t.volumeLfo.on = (w & 1) != 0;
      if (t.volumeLfo.on)
        t.volumeLfo.Restart();
      else
        t.volumeLfo.offset = 0;
    }
    return Read::kNext;
  }
  const int p = FetchWord(t), a = FetchWord(t);
  if (p < 0 || a < 0) return Read::kEnd;
  if (pitch)
    t.pitchLfo.Define(uint8_t(w & 7), uint16_t(p), int16_t(uint16_t(a)));
  else
    t.volumeLfo.Define(uint8_t(w & 3), uint16_t(p), int16_t(uint16_t(a)));
  return Read::kNext;
}

Sequencer::Read Sequencer::ReadExtension(Track& t, LiveControls& live, int depth) {
  const int s = Fetch(t);
  if (s < 0) return Read::kEnd;
  switch (s) {
    case 0x01: {  // fade-out
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      StartFade(int16_t(v));
      return Read::kNext;
    }
    case 0x02:  // direct PCM8 call: not supported, skipped
      for (int i = 0; i < 6; ++i)
        if (Fetch(t) < 0) return Read::kEnd;
      return Read::kNext;
    case 0x03: {
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.keyOffAtKeyOn = v != 0;
      return Read::kNext;
    }
    case 0x04: {  // one event of this stream executed on another channel
      const int c = Fetch(t);
      if (c < 0) return Read::kEnd;
      Track& other = tracks_[c & 15];
      // At depth above 0, t is already the borrowed track, so a nested channel number is read but
      // has no effect.
      if (depth > 0 || &other == &t) return Execute(t, live, depth + 1);
      const int32_t saved = other.pos;
      // The other track borrows this position for one command: E7h 04h 02h FBh 0Ah sets the volume
      // of track 2 to 10. Its own position is put back afterwards, and this track continues behind
      // the bytes used.
      other.pos = t.pos;
      const Read r = Execute(other, live, depth + 1);
      t.pos = other.pos;
      other.pos = saved;
      // An end met here ends this track, not the other. A stop becomes kNext, so a note given to
      // the other track takes no time on this one.
      if (r == Read::kEnd) return Read::kEnd;
      return Read::kNext;
    }
    case 0x05: {  // extend the note
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.gate = t.length = v + 1;
      // A note still sounding just gets the new length; otherwise the last one is started again,
      // without key-on delay.
      if (!t.keyed) {
        t.notePending = true;
        t.delayCount = 0;
      }
      return Read::kStop;
    }
    case 0x06: {
      const int v = Fetch(t);
      if (v < 0) return Read::kEnd;
      t.spare = v != 0;
      return Read::kNext;
    }
    default:
      return Read::kEnd;
  }
}

void Sequencer::SelectVoice(Track& t, uint8_t number) {
  const auto& body = song_.body;
  // The bound admits complete voice records only, and the first with a matching number wins.
  // t.voice is an index into song_.body.
  for (size_t at = song_.voiceOffset; at + kVoiceBytes <= body.size(); at += kVoiceBytes) {
    if (body[at] == number) {
      t.voice = int(at);
      t.voiceChanged = true;
      return;
    }
  }
  // No such voice: the previous one stays.
}

}  // namespace zovi::machine::mxdrv
