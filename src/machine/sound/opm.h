// YM2151 (OPM) FM synthesiser: 8 channels of 4 operators, LFO, noise and two timers, rendered
// at its native rate of one sample per 64 master clocks.
//
// Register map (reg: bits  function)
//   01h   1    LFO reset: while 1 the LFO phase is held at 0
//   08h   6-3  SN key on/off (bit 3 M1, 4 C1, 5 M2, 6 C2), 2-0 channel
//   0Fh   7    NE noise enable (replaces channel 7's C2), 4-0 NFRQ noise frequency
//   10h   7-0  Timer A value bits 9-2 (NA);  11h 1-0: NA bits 1-0
//   12h   7-0  Timer B value NB
//   14h   7 CSM, 5 F-RESET B, 4 F-RESET A, 3 IRQEN B, 2 IRQEN A, 1 LOAD B, 0 LOAD A
//   18h   7-0  LFRQ
//   19h   7 = 0: AMD in 6-0; 7 = 1: PMD in 6-0
//   1Bh   7-6  CT2/CT1 output pins (kept, no effect here), 1-0 W LFO waveform
//   20h+ch  7 R, 6 L, 5-3 FB, 2-0 CON
//   28h+ch  6-4 octave, 3-0 note code (KC)
//   30h+ch  7-2 KF
//   38h+ch  6-4 PMS, 1-0 AMS
//   40h+s   6-4 DT1, 3-0 MUL         60h+s  6-0 TL
//   80h+s   7-6 KS, 4-0 AR           A0h+s  7 AMS-EN, 4-0 D1R
//   C0h+s   7-6 DT2, 4-0 D2R         E0h+s  7-4 D1L, 3-0 RR
// Slot s = ch + 8 k, k = 0 M1, 1 M2, 2 C1, 3 C2.
// Status: bit 1 Timer B overflowed, bit 0 Timer A overflowed (busy, bit 7, never set).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "machine/sound/opm_lanes.h"

namespace zovi::sound {

inline constexpr int kOpmClockHz = 4000000;
inline constexpr int kNativeRate = kOpmClockHz / 64;  // 62 500 Hz

// The envelope state of the 32 operators as lanes [k][ch], like OpmLanes, so that EG ticks and
// the LFO's AM work on all of them side by side (opm_render.cpp). The fields below `amTerm`
// follow from the registers and each operator's phase (Opm::SyncEnvelopeLane).
struct OpmEgLanes {
  static constexpr int kSlots = 4, kChannels = 8;
  alignas(32) int32_t level[kSlots][kChannels];   // 0..1023
  alignas(32) int32_t tl8[kSlots][kChannels];     // 8 TL
  alignas(32) int32_t amMask[kSlots][kChannels];  // -1 with AMS-EN
  alignas(32) int32_t amTerm[kChannels];  // LFO attenuation for AMS-EN operators, in EG steps
  // The current phase's rate as a step rule: at counter T the level moves by
  // (stepPattern >> 4 ((T >> stepShift) & 7)) & 15 when T & stepMask is 0 (see OpmEnvelopeStep).
  alignas(32) uint32_t stepMask[kSlots][kChannels];
  alignas(32) uint32_t stepShift[kSlots][kChannels];
  alignas(32) uint32_t stepPattern[kSlots][kChannels];
  alignas(32) int32_t attack[kSlots][kChannels];        // -1 in attack
  alignas(32) int32_t decay[kSlots][kChannels];         // -1 in decay
  alignas(32) int32_t instant[kSlots][kChannels];       // -1 with an attack rate of 62 or more
  alignas(32) int32_t sustainLevel[kSlots][kChannels];  // 32 D1L (D1L 15: 32 * 31)
};

// What an LFO step changes besides the attenuations: each channel's AM and PM terms and the
// phase increments of its operators ([k][ch]), for Opm::UpdateLfoOutputs.
struct OpmLfoLanes {
  static constexpr int kSlots = 4, kChannels = 8;
  alignas(32) int32_t amMul[kChannels];    // AM term = am * amMul: 2^(AMS - 1), 0 for AMS 0
  alignas(32) int32_t pmMul[kChannels];    // PM term = (pm * pmMul) >> pmShift: PMS 6, 7:
  alignas(32) int32_t pmShift[kChannels];  // 2^(PMS - 5), 0; PMS 1..5: 1, 6 - PMS; PMS 0: 0, 0
  alignas(32) int32_t pmTerm[kChannels];   // LFO pitch offset in 1/64 semitones
  // The increment's inputs other than the PM term (see Opm::UpdateIncrements): the key
  // 768 octave + 64 semitone + KF + DT2 offset, the DT1 offset, and the multiplier as
  // (base * mul) >> mulShift (MUL 0: 1 and 1).
  alignas(32) int32_t key[kSlots][kChannels];
  alignas(32) int32_t dt1[kSlots][kChannels];
  alignas(32) int32_t mul[kSlots][kChannels];
  alignas(32) int32_t mulShift[kSlots][kChannels];
};

enum class EgPhase : uint8_t { kAttack, kDecay, kSustain, kRelease };

class Opm {
 public:
  static constexpr int kChannels = 8;
  static constexpr int kSlots = 4;  // register order: M1, M2, C1, C2

  Opm();

  void Reset();
  // Takes effect from the next rendered sample.
  void Write(uint8_t reg, uint8_t value);
  // The value last written to a register (the chip itself cannot be read back).
  uint8_t Register(uint8_t reg) const { return regs_[reg]; }

  // Renders `frames` samples at kNativeRate. Stores (does not add) each side's chip sum,
  // saturated to 16 bits, as the DAC puts it out (OpmDac), as int32.
  void Render(int32_t* left, int32_t* right, int frames);

  uint8_t Status() const { return status_; }
  // Timer periods in native samples for the current register values.
  int TimerASamples() const { return 1024 - timerA_.value; }
  int TimerBSamples() const { return 16 * (256 - timerB_.value); }
  // Samples still to render before Timer B next overflows; 0 when it is stopped.
  int SamplesUntilTimerB() const { return timerB_.running ? timerB_.count : 0; }

  // Inspection, for tests and meters. `slot` is k (0 M1, 1 M2, 2 C1, 3 C2).
  int EnvelopeLevel(int ch, int slot) const { return eg_.level[slot][ch]; }
  EgPhase EnvelopePhase(int ch, int slot) const { return slots_[slot][ch].eg; }
  uint32_t PhaseIncrement(int ch, int slot) const { return hot_.inc[slot][ch]; }
  int LfoStep() const { return lfo_.step; }
  // The EG and LFO lane helpers use AVX2 where the processor has it; false forces their
  // portable build (tests compare the two).
  void UseAvx2LaneHelpers(bool on) { avx2_ = on && OpmKernelHasAvx2(); }

 private:
  enum Rate { kRateAttack, kRateDecay, kRateSustain, kRateRelease };

  struct Slot {
    uint8_t dt1 = 0, mul = 0, ks = 0, ar = 0, d1r = 0, dt2 = 0, d2r = 0, d1l = 0, rr = 0;
    bool keyReg = false;  // keyed by register 08h
    bool keyCsm = false;  // keyed by a CSM overflow until the next sample
    bool keyed = false;   // keyReg || keyCsm as last applied
    EgPhase eg = EgPhase::kRelease;
    uint8_t rateIndex = kRateRelease;  // the rate of the current phase
    int dt1Delta = 0;                  // signed DT1 offset for the channel's keycode
    std::array<uint8_t, 4> rate{};     // effective rates 0..63 per Rate
  };

  struct Channel {
    uint8_t rl = 0, fb = 0, con = 0, kc = 0, kf = 0, pms = 0, ams = 0;
  };

  struct Timer {
    int value = 0;  // NA or NB
    bool running = false, irq = false;
    int count = 0;  // samples to the next overflow
  };

  struct Lfo {
    uint32_t counter = 0;  // 30 bits; step = bits 29-22
    int step = 0;
    uint8_t lfrq = 0, amd = 0, pmd = 0, wave = 0;
    bool hold = false;
    uint8_t randomByte = 0;
    uint32_t randomState = 1;
  };

  struct Noise {
    bool enabled = false;
    uint8_t nfrq = 0;
    uint32_t lfsr = 1;  // 17 bits
    int acc = 0;
  };

  void WriteChannel(int reg, int ch, uint8_t value);
  void WriteSlot(int reg, int ch, int k, uint8_t value);
  void WriteTimerControl(uint8_t value);
  void UpdateRouting(int ch);
  void UpdateRates(int ch, int k);
  void UpdateDetune(int ch);
  void UpdateIncrements(int ch);
  // eg_out = min(1023, min(1023, L + AM) + 8 TL); the operator adds eg_out << 2 to its log
  // level. (Inline: the LFO's AM and the EG call it for many operators.)
  void UpdateEgAtt(int ch, int k) {
    const int am = eg_.amTerm[ch] & eg_.amMask[k][ch];
    const int out = std::min(1023, std::min(1023, eg_.level[k][ch] + am) + eg_.tl8[k][ch]);
    hot_.egAtt[k][ch] = out << 2;
    hot_.Edited();
  }
  // UpdateEgAtt for every operator.
  void UpdateAllEgAtt();
  void UpdateKeys(int ch);
  void EnterDecay(int ch, int k);
  static void SetPhase(Slot& s, EgPhase phase);
  void UpdateLfoOutputs();
  void UpdateLfoQuiet();

  void EnvelopeTick();
  bool EnvelopeTickDue();
  void ClockChunk(int n);
  void StepLfoInChunk(int from, int j);
  void LfoToChunkEnd(int from, int n);
  void RecordSteps(int j, bool lfoStep);
  void FillNoise(int from, int to);
  void SyncEnvelopeLane(int ch, int k);
  // The first EG counter value from egCounter_ on at which some operator's level may change;
  // ticks before it are no-ops.
  uint32_t NextEnvelopeChange() const;
  // NextEnvelopeChange(), kept until a register write or key change (which may alter any
  // rate, phase or level; the lanes are brought up to date then) or an EG tick.
  uint32_t EnvelopeDue() {
    if (!egDueKnown_) {
      for (int k = 0; k < kSlots; ++k)
        for (int ch = 0; ch < kChannels; ++ch) SyncEnvelopeLane(ch, k);
      egDue_ = NextEnvelopeChange();
      egDueKnown_ = true;
    }
    return egDue_;
  }
  void AdvanceLfo();
  void CatchUpLfoStep();
  void AdvanceTimers(int n);
  uint32_t LfoIncrement() const { return (16u + (lfo_.lfrq & 15)) << (lfo_.lfrq >> 4); }
  int SamplesToNextEvent() const;
  void ClockNoise();
  int32_t NoiseValue() const;

  const OpmTables* tables_;  // OpmTables::Get(), kept at hand
  bool avx2_;                // the lane helpers of opm_render.cpp may use AVX2
  OpmLanes hot_;
  OpmEgLanes eg_;
  OpmLfoLanes lfoLanes_;
  // The noise values of a chunk, filled only while noise is enabled (the kernel masks them out
  // otherwise).
  std::array<int32_t, kOpmKernelMaxFrames> noiseRun_{};
  // The EG ticks and LFO steps inside a chunk, and the attenuations and increments the chunk
  // starts with.
  OpmEgSteps egSteps_;
  alignas(32) int32_t egAttStart_[kSlots][kChannels] = {};
  alignas(32) int32_t incStart_[kSlots][kChannels] = {};
  std::array<std::array<Slot, kChannels>, kSlots> slots_;
  std::array<Channel, kChannels> channels_;
  std::array<uint8_t, 256> regs_{};
  Timer timerA_, timerB_;
  bool csm_ = false;
  bool csmKeyed_ = false;  // some slot is keyed by CSM
  uint8_t status_ = 0;
  Lfo lfo_;
  Noise noise_;
  int lfoLeft_ = 0;        // see AdvanceLfo
  bool lfoQuiet_ = false;  // no channel hears the LFO: its steps change nothing
  int egDivider_ = 0;      // samples since the last EG tick, 0..2
  uint32_t egCounter_ = 0;
  uint32_t egDue_ = 0;
  bool egDueKnown_ = false;
};

}  // namespace zovi::sound
