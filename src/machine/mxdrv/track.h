#pragma once
// The sequencer's state of one track (0-7 FM A..H, 8 P, 9-15 Q..W).
#include <cstdint>

#include "machine/mxdrv/lfo.h"

namespace zovi::machine::mxdrv {

struct Track {
  int index = 0;
  bool fm = true;

  // Reading.
  int32_t pos = 0;  // into the song body
  bool ended = false;
  bool waiting = false;  // EEh without a sync flag
  int length = 1;        // ticks to the next read
  int gate = 0;          // ticks to the key-off

  // Settings from the data.
  int voice = -1;  // body offset of the voice record, -1 none
  bool voiceChanged = false;
  uint8_t volume = 0x08;
  uint8_t pan = 3;
  uint8_t fbcon = 0;
  uint8_t gateSetting = 8;
  int16_t detune = 0;
  uint8_t keyOnDelay = 0;
  uint8_t lfoDelay = 0;
  bool keyOffAtKeyOn = false;  // E7h 03h
  bool spare = false;          // E7h 06h
  bool lfoSync = false;
  uint8_t hwLfoSensitivity = 0;

  // The note.
  int note = 0;       // 0..95
  int notePitch = 0;  // n * 64 + 5 + detune, in 1/64 semitone
  bool notePending = false;
  int delayCount = 0;  // key-on delay still to wait
  bool keyed = false;
  bool noKeyOff = false;  // F7h
  bool portaOn = false;
  int32_t portaStep = 0;  // per tick, << 16 units
  int32_t portaAcc = 0;
  int lfoDelayCount = 0;
  PitchLfo pitchLfo;
  VolumeLfo volumeLfo;

  // FM voice image.
  uint8_t slotMask = 0;
  uint8_t carriers = 0x08;
  uint8_t lastPanFbcon = 0xFF;  // not yet written
  int lastPitch = -1;
  int lastAttenuation = -1;

  // PCM.
  uint8_t rate = 4;
  uint8_t bank = 0;

  // Shown in the channel work.
  bool keyOnThisTick = false;
  int attenuation = 0;
};

}  // namespace zovi::machine::mxdrv
