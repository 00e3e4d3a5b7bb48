// Sample generation of the OPM: operators, envelope clock, LFO, noise and timers.
#include <algorithm>

#include "machine/sound/opm.h"
#include "machine/sound/opm_tables.h"

namespace zovi::sound {
void Opm::Render(int32_t* left, int32_t* right, int frames) {
  const OpmTables& tables = OpmTables::Get();
  int32_t noise[kOpmKernelMaxFrames] = {};
  int i = 0;
  while (i < frames) {
    // An EG tick on which no operator can change only advances the counter.
    if (egDivider_ == 0) {
      if (egCounter_ >= EnvelopeDue()) {
        EnvelopeTick();
      } else {
        ++egCounter_;  // still short of the due tick, which stays the next change
      }
    }
    const uint32_t due = EnvelopeDue();
    AdvanceLfo();  // for the chunk's first sample
    // A chunk ends before the next EG tick that can change a level, LFO step, CSM key-on or
    // CSM release.
    const uint64_t ticksToChange = uint64_t{due} - egCounter_;
    const uint64_t toChange = (3 - egDivider_) + 3 * std::min<uint64_t>(ticksToChange, 1 << 20);
    const int n =
        static_cast<int>(std::min<uint64_t>({static_cast<uint64_t>(frames - i), toChange,
                                             static_cast<uint64_t>(SamplesToNextEvent())}));
    if (!lfo_.hold) {
      lfo_.counter = (lfo_.counter + (n - 1) * LfoIncrement()) & 0x3FFFFFFF;
      lfoLeft_ -= n;
    }
    if (noise_.enabled) {
      for (int j = 0; j < n; ++j) {
        ClockNoise();
        noise[j] = NoiseValue();
      }
    }
    RenderOpmLanes(hot_, tables, noise, left + i, right + i, n);
    AdvanceTimers(n);
    // EG ticks passed inside the chunk changed nothing.
    egCounter_ += static_cast<uint32_t>((n + egDivider_ - 1) / 3);
    egDivider_ = (egDivider_ + n) % 3;
    i += n;
  }
}

// The first EG counter value from t on at which operator (ch, k) changes: a rate of 48 or
// more steps on every tick; a lower one only when T is a multiple of 2^(11 - rate/4), and
// then by STEP_LO, which is 0 at some even multiples (never at two in a row); rates 0 and 1
// never step, nor do silent operators outside attack. Past the counter's wrap, or never:
// UINT32_MAX, where the tick looks at the operator as usual.
inline uint32_t Opm::NextChange(int ch, int k, uint32_t t) const {
  const Slot& s = slots_[k][ch];
  const int rate = s.rate[s.rateIndex];
  if (rate < 2 || (s.eg != EgPhase::kAttack && eg_.level[k][ch] == 0x3FF)) return UINT32_MAX;
  if (rate >= 48) return t;
  const int shift = 11 - rate / 4;
  const uint64_t mask = (uint64_t{1} << shift) - 1;
  uint64_t next = (uint64_t{t} + mask) & ~mask;
  if (kOpmStepLo[rate & 3][(next >> shift) & 7] == 0) next += mask + 1;
  return static_cast<uint32_t>(std::min<uint64_t>(next, UINT32_MAX));
}

uint32_t Opm::MinEnvelopeDue() const {
  uint32_t due = UINT32_MAX;
  for (const auto& row : eg_.due)
    for (const uint32_t d : row) due = std::min(due, d);
  return due;
}

void Opm::UpdateEnvelopeDue() {
  for (int k = 0; k < kSlots; ++k)
    for (int ch = 0; ch < kChannels; ++ch) eg_.due[k][ch] = NextChange(ch, k, egCounter_);
  egDue_ = MinEnvelopeDue();
  egDueKnown_ = true;
}

// Samples that can be rendered from now (the first already has its LFO step) with nothing
// changing but the operators' phases.
int Opm::SamplesToNextEvent() const {
  int n = kOpmKernelMaxFrames;
  if (csmKeyed_) return 1;
  if (csm_ && timerA_.running) n = std::min(n, std::max(timerA_.count, 1));
  if (!lfo_.hold) n = std::min(n, lfoLeft_);
  return n;
}

__attribute__((always_inline)) inline void Opm::StepEnvelope(int ch, int k, uint32_t t) {
  Slot& s = slots_[k][ch];
  const int m = OpmEnvelopeStep(s.rate[s.rateIndex], t);
  if (m == 0) return;
  int& level = eg_.level[k][ch];
  if (s.eg == EgPhase::kAttack) {
    if (s.rate[kRateAttack] >= 62) {
      level = 0;
    } else {
      level -= (m * (level + 1) + 15) / 16;  // ceil(m (L + 1) / 16)
    }
    if (level <= 0) {
      level = 0;
      EnterDecay(ch, k);
    }
  } else {
    if (level == 0x3FF) return;
    level += m;
    if (s.eg == EgPhase::kDecay && level >= 32 * (s.d1l == 15 ? 31 : s.d1l))
      SetPhase(s, EgPhase::kSustain);
    if (level >= 0x3F0) level = 0x3FF;
  }
  UpdateEgAtt(ch, k);
}

// One EG tick (every 3 samples) with the global counter T, for the operators due at T (the
// others do not change on it). Operators whose step is 0 on this tick, or that are silent in
// a non-attack phase, do not change.
void Opm::EnvelopeTick() {
  const uint32_t t = egCounter_++;
  for (int k = 0; k < kSlots; ++k) {
    for (int ch = 0; ch < kChannels; ++ch) {
      if (eg_.due[k][ch] > t) continue;
      StepEnvelope(ch, k, t);
      eg_.due[k][ch] = NextChange(ch, k, t + 1);
    }
  }
  if (egCounter_ == 0) {
    egDueKnown_ = false;  // wrapped: every operator's next change counts from 0 again
  } else {
    egDue_ = MinEnvelopeDue();
  }
}

// The LFO counter advances by (16 + L) << H per sample; its step is bits 29-22.
// lfoLeft_ counts the samples, from the one just advanced to, that the counter stays in its
// step; 0 when not known (or when this sample crosses into the next step).
void Opm::AdvanceLfo() {
  if (lfo_.hold) return;
  const uint32_t d = LfoIncrement();
  lfo_.counter = (lfo_.counter + d) & 0x3FFFFFFF;
  if (lfoLeft_ > 0) return;  // still inside the step
  const uint32_t r = (1u << 22) - (lfo_.counter & ((1u << 22) - 1));
  lfoLeft_ = static_cast<int>((r + d - 1) / d);
  const int step = static_cast<int>(lfo_.counter >> 22);
  if (step == lfo_.step) return;
  lfo_.step = step;
  // The noise waveform takes a new byte from a 17-bit maximal-length sequence (feedback from
  // bits 0 and 3 into bit 16), shifted by 8 bits per step. The 8 new bits depend only on the
  // old bits 0..10, so the 8 shifts are done at once.
  const uint32_t x = lfo_.randomState;
  lfo_.randomState = (x >> 8) | (((x ^ (x >> 3)) & 0xFF) << 9);
  lfo_.randomByte = static_cast<uint8_t>(lfo_.randomState);
  UpdateLfoOutputs();
}

// Waveforms by step i: AM unsigned 0..255, PM signed -128..127; then depth and sensitivity:
//   am = (AM AMD) >> 7, term = AMS ? am << (AMS - 1) : 0            (EG steps)
//   pm = (PM PMD) >> 7, term = PMS 1..5: pm >> (6 - PMS); 6, 7: pm << (PMS - 5)   (units)
void Opm::UpdateLfoOutputs() {
  const int i = lfo_.step;
  int am = 0, pm = 0;
  switch (lfo_.wave) {
    case 0:
      am = 255 - i;
      pm = static_cast<int8_t>(i);
      break;
    case 1:
      am = i < 128 ? 255 : 0;
      pm = i < 128 ? 127 : -128;
      break;
    case 2:
      am = i < 128 ? 254 - 2 * i : 2 * i - 256;
      if (i < 64) {
        pm = 2 * i;
      } else if (i < 128) {
        pm = 254 - 2 * i;
      } else if (i < 192) {
        pm = -2 * (i - 128);
      } else {
        pm = 2 * (i - 256);
      }
      break;
    default:
      am = lfo_.randomByte;
      pm = static_cast<int8_t>(lfo_.randomByte);
      break;
  }
  am = (am * lfo_.amd) >> 7;
  pm = (pm * lfo_.pmd) >> 7;
  bool amChanged = false;
  for (int ch = 0; ch < kChannels; ++ch) {
    Channel& c = channels_[ch];
    const int amTerm = c.ams ? am << (c.ams - 1) : 0;
    int pmTerm = 0;
    if (c.pms >= 6) {
      pmTerm = pm * (1 << (c.pms - 5));
    } else if (c.pms > 0) {
      pmTerm = pm >> (6 - c.pms);
    }
    if (amTerm != eg_.amTerm[ch]) {
      eg_.amTerm[ch] = amTerm;
      amChanged = true;
    }
    if (pmTerm != c.pmTerm) {
      c.pmTerm = pmTerm;
      UpdateIncrements(ch);
    }
  }
  if (amChanged) UpdateAllEgAtt();
}

// UpdateEgAtt of all 32 operators, written so that the compiler vectorises it.
void Opm::UpdateAllEgAtt() {
  for (int k = 0; k < kSlots; ++k) {
    for (int ch = 0; ch < kChannels; ++ch) {
      const int32_t am = eg_.amTerm[ch] & eg_.amMask[k][ch];
      const int32_t withAm = std::min(1023, eg_.level[k][ch] + am);
      hot_.egAtt[k][ch] = std::min(1023, withAm + eg_.tl8[k][ch]) << 2;
    }
  }
}

void Opm::AdvanceTimers(int n) {
  // A CSM key-on lasts one sample unless the register keeps the key down.
  if (csmKeyed_) {
    csmKeyed_ = false;
    for (int ch = 0; ch < kChannels; ++ch) {
      for (int k = 0; k < kSlots; ++k) slots_[k][ch].keyCsm = false;
      UpdateKeys(ch);
    }
  }
  if (timerA_.running && (timerA_.count -= n) <= 0) {
    while (timerA_.count <= 0) timerA_.count += TimerASamples();
    if (timerA_.irq) status_ |= 0x01;
    if (csm_) {
      csmKeyed_ = true;
      for (int ch = 0; ch < kChannels; ++ch) {
        for (int k = 0; k < kSlots; ++k) slots_[k][ch].keyCsm = true;
        UpdateKeys(ch);
      }
    }
  }
  if (timerB_.running && (timerB_.count -= n) <= 0) {
    while (timerB_.count <= 0) timerB_.count += TimerBSamples();
    if (timerB_.irq) status_ |= 0x02;
  }
}

// Noise clock = phiM / (32 (32 - NFRQ)): 2 / (32 - NFRQ) clocks per sample. 17-bit maximal-length
// shift register with feedback from bits 0 and 3.
void Opm::ClockNoise() {
  const int period = 32 - noise_.nfrq;
  noise_.acc += 2;
  while (noise_.acc >= period) {
    noise_.acc -= period;
    const uint32_t bit = (noise_.lfsr ^ (noise_.lfsr >> 3)) & 1;
    noise_.lfsr = (noise_.lfsr >> 1) | (bit << 16);
  }
}

// Noise is linear in the attenuation of channel 7's C2: +-2 (1023 - eg_out).
int32_t Opm::NoiseValue() const {
  const int32_t level = 2 * (1023 - (hot_.egAtt[3][7] >> 2));
  return (noise_.lfsr & 1) ? level : -level;
}

}  // namespace zovi::sound
