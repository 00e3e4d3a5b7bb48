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
    if (n > 1 && !lfo_.hold) {
      lfo_.counter = (lfo_.counter + (n - 1) * LfoIncrement()) & 0x3FFFFFFF;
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

// The first EG counter value, from the next tick on, at which some operator's level may
// change: a rate of 48 or more steps on every tick, a lower one only when T is a multiple of
// 2^(11 - rate/4); rates 0 and 1 never step, nor do silent operators outside attack. Ticks
// before it are no-ops.
uint32_t Opm::NextEnvelopeChange() const {
  const uint32_t t = egCounter_;
  uint64_t next = UINT64_MAX;
  for (const auto& row : slots_) {
    for (const Slot& s : row) {
      const int rate = s.rate[s.rateIndex];
      if (rate < 2 || (s.eg != EgPhase::kAttack && s.level == 0x3FF)) continue;
      if (rate >= 48) return t;
      const uint64_t mask = (uint64_t{1} << (11 - rate / 4)) - 1;
      next = std::min(next, (t + mask) & ~mask);
    }
  }
  // Past the counter's wrap, or never: tick normally from 2^32 on.
  return static_cast<uint32_t>(std::min<uint64_t>(next, UINT32_MAX));
}

// Samples that can be rendered from now (the first already has its LFO step) with nothing
// changing but the operators' phases.
int Opm::SamplesToNextEvent() const {
  int n = kOpmKernelMaxFrames;
  if (csmKeyed_) return 1;
  if (csm_ && timerA_.running) n = std::min(n, std::max(timerA_.count, 1));
  if (!lfo_.hold) {
    // Further samples before the counter crosses into the next step.
    const uint32_t d = LfoIncrement();
    const uint32_t r = (1u << 22) - (lfo_.counter & ((1u << 22) - 1));
    n = std::min<int64_t>(n, 1 + (r + d - 1) / d - 1);
  }
  return n;
}

// One EG tick (every 3 samples) for all 32 operators, with the global counter T. Operators
// whose step is 0 on this tick, or that are silent in a non-attack phase, do not change.
void Opm::EnvelopeTick() {
  const uint32_t t = egCounter_++;
  egDueKnown_ = false;
  for (int k = 0; k < kSlots; ++k) {
    for (int ch = 0; ch < kChannels; ++ch) {
      Slot& s = slots_[k][ch];
      const int m = OpmEnvelopeStep(s.rate[s.rateIndex], t);
      if (m == 0) continue;
      if (s.eg == EgPhase::kAttack) {
        if (s.rate[kRateAttack] >= 62) {
          s.level = 0;
        } else {
          s.level -= (m * (s.level + 1) + 15) / 16;  // ceil(m (L + 1) / 16)
        }
        if (s.level <= 0) {
          s.level = 0;
          EnterDecay(s);
        }
      } else {
        if (s.level == 0x3FF) continue;
        s.level += m;
        if (s.eg == EgPhase::kDecay && s.level >= 32 * (s.d1l == 15 ? 31 : s.d1l))
          SetPhase(s, EgPhase::kSustain);
        if (s.level >= 0x3F0) s.level = 0x3FF;
      }
      UpdateEgAtt(ch, k);
    }
  }
}

// The LFO counter advances by (16 + L) << H per sample; its step is bits 29-22.
void Opm::AdvanceLfo() {
  if (lfo_.hold) return;
  lfo_.counter = (lfo_.counter + LfoIncrement()) & 0x3FFFFFFF;
  const int step = static_cast<int>(lfo_.counter >> 22);
  if (step == lfo_.step) return;
  lfo_.step = step;
  // The noise waveform takes a new byte from an 8-bit-per-step maximal-length sequence.
  for (int b = 0; b < 8; ++b) {
    const uint32_t bit = (lfo_.randomState ^ (lfo_.randomState >> 3)) & 1;
    lfo_.randomState = (lfo_.randomState >> 1) | (bit << 16);
  }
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
  for (int ch = 0; ch < kChannels; ++ch) {
    Channel& c = channels_[ch];
    const int amTerm = c.ams ? am << (c.ams - 1) : 0;
    int pmTerm = 0;
    if (c.pms >= 6) {
      pmTerm = pm * (1 << (c.pms - 5));
    } else if (c.pms > 0) {
      pmTerm = pm >> (6 - c.pms);
    }
    if (amTerm != c.amTerm) {
      c.amTerm = amTerm;
      for (int k = 0; k < kSlots; ++k) UpdateEgAtt(ch, k);
    }
    if (pmTerm != c.pmTerm) {
      c.pmTerm = pmTerm;
      UpdateIncrements(ch);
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
