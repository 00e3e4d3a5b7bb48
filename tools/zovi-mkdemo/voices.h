#pragma once
// FM voices as the 27-byte MDX voice record:
//   0 id | 1 FB<<3 | CON | 2 slot mask | then four bytes each, in operator order M1 M2 C1 C2:
//   3 DT1<<4 | MUL, 7 TL, 11 KS<<6 | AR, 15 AMS-EN<<7 | D1R, 19 DT2<<6 | D2R, 23 D1L<<4 | RR
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zovi::tools {

inline constexpr size_t kVoiceRecordBytes = 27;

struct FmOperator {
  uint8_t ar = 31, d1r = 0, d2r = 0, rr = 7, d1l = 0, tl = 0;
  uint8_t ks = 0, mul = 1, dt1 = 0, dt2 = 0;
  bool amsEnable = false;
};

enum OpSlot { kM1 = 0, kM2 = 1, kC1 = 2, kC2 = 3 };  // record (and register) order

struct FmVoice {
  uint8_t id = 0;
  uint8_t feedback = 0;   // 0..7
  uint8_t algorithm = 0;  // CON 0..7
  uint8_t slotMask = 0x0F;
  std::array<FmOperator, 4> op;  // indexed by OpSlot
};

std::array<uint8_t, kVoiceRecordBytes> VoiceRecord(const FmVoice& v);

// The voices of the demo songs, numbered by their id.
enum VoiceId : uint8_t {
  kPiano = 1,     // electric piano: bell-like attack, soft decay
  kBass = 2,      // round picked bass
  kStrings = 3,   // slow pad
  kLead = 4,      // bright lead for melodies
  kPluck = 5,     // short plucked harp for arpeggios
  kBrass = 6,     // soft brass for stabs
  kNoiseHat = 7,  // channel H only: C2 sounds the OPM noise
  kOrgan = 8,     // mellow organ for chords
};

FmVoice DemoVoice(VoiceId id);
// The records of `ids`, concatenated as the voice table of a song.
std::vector<uint8_t> VoiceTable(const std::vector<VoiceId>& ids);

}  // namespace zovi::tools
