// Sample generation of the OPM: operators, envelope clock, LFO, noise and timers.
#include <algorithm>

#include "machine/sound/opm.h"
#include "machine/sound/opm_tables.h"

namespace zovi::sound {
namespace {

// One operator: index = (phase >> 10) + modulation (mod 1024); bit 9 = sign, bits 7-0 the
// quarter-wave position (mirrored when bit 8 is set); the log-sine level plus the envelope
// attenuation goes through the exponent table. Output is 14-bit signed.
inline int32_t Operator(const OpmTables& t, int32_t phase, int32_t mod, int32_t egAtt) {
  const int32_t index = ((phase >> 10) + mod) & 1023;
  const int32_t q = (index & 256) ? 255 - (index & 255) : (index & 255);
  const int32_t att = std::min(t.logsin[q] + egAtt, 4095);
  const int32_t mag = t.mag[att];
  return (index & 512) ? -mag : mag;
}

inline int32_t Saturate16(int32_t v) {
  return std::clamp(v, -32768, 32767);
}

}  // namespace

void Opm::Render(int32_t* left, int32_t* right, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (egDivider_ == 0) EnvelopeTick();
    egDivider_ = egDivider_ == 2 ? 0 : egDivider_ + 1;
    AdvanceLfo();
    int32_t noise = 0;
    if (noise_.enabled) {
      ClockNoise();
      noise = NoiseValue();
    }
    RenderSamples(left + i, right + i, 1, noise);
    AdvanceTimers();
  }
}

void Opm::RenderSamples(int32_t* left, int32_t* right, int frames, int32_t noise) {
  const OpmTables& t = OpmTables::Get();
  Hot& h = hot_;
  for (int i = 0; i < frames; ++i) {
    int32_t sumL = 0, sumR = 0;
    for (int c = 0; c < kChannels; ++c) {
      const int32_t fbMod = ((h.fb1[c] + h.fb2[c]) >> h.fbShift[c]) & h.fbMask[c];
      const int32_t m1 = Operator(t, h.phase[0][c], fbMod, h.egAtt[0][c]);
      h.fb2[c] = h.fb1[c];
      h.fb1[c] = m1;
      const int32_t c1 = Operator(t, h.phase[2][c], (m1 & h.c1FromM1[c]) >> 1, h.egAtt[2][c]);
      const int32_t m2 = Operator(
          t, h.phase[1][c], ((m1 & h.m2FromM1[c]) + (c1 & h.m2FromC1[c])) >> 1, h.egAtt[1][c]);
      int32_t c2 = Operator(
          t, h.phase[3][c],
          ((m1 & h.c2FromM1[c]) + (c1 & h.c2FromC1[c]) + (m2 & h.c2FromM2[c])) >> 1, h.egAtt[3][c]);
      c2 = h.noiseMask[c] ? noise : c2;
      const int32_t out = (m1 & h.outMask[0][c]) + (m2 & h.outMask[1][c]) + (c1 & h.outMask[2][c]) +
                          (c2 & h.outMask[3][c]);
      sumL += out & h.panL[c];
      sumR += out & h.panR[c];
      for (int k = 0; k < kSlots; ++k) h.phase[k][c] = (h.phase[k][c] + h.inc[k][c]) & 0xFFFFF;
    }
    left[i] = Saturate16(sumL);
    right[i] = Saturate16(sumR);
  }
}

// One EG tick (every 3 samples) for all 32 operators, with the global counter T.
void Opm::EnvelopeTick() {
  const uint32_t t = egCounter_++;
  for (int k = 0; k < kSlots; ++k) {
    for (int ch = 0; ch < kChannels; ++ch) {
      Slot& s = slots_[k][ch];
      const int before = s.level;
      switch (s.eg) {
        case EgPhase::kAttack: {
          const int rate = s.rate[kRateAttack];
          if (rate >= 62) {
            s.level = 0;
          } else if (const int m = OpmEnvelopeStep(rate, t)) {
            s.level -= (m * (s.level + 1) + 15) / 16;  // ceil(m (L + 1) / 16)
          }
          if (s.level <= 0) {
            s.level = 0;
            EnterDecay(s);
          }
          break;
        }
        case EgPhase::kDecay: {
          s.level += OpmEnvelopeStep(s.rate[kRateDecay], t);
          if (s.level >= 32 * (s.d1l == 15 ? 31 : s.d1l)) s.eg = EgPhase::kSustain;
          break;
        }
        case EgPhase::kSustain:
          s.level += OpmEnvelopeStep(s.rate[kRateSustain], t);
          break;
        case EgPhase::kRelease:
          s.level += OpmEnvelopeStep(s.rate[kRateRelease], t);
          break;
      }
      if (s.eg != EgPhase::kAttack && s.level >= 0x3F0) s.level = 0x3FF;
      if (s.level != before) UpdateEgAtt(ch, k);
    }
  }
}

// The LFO counter advances by (16 + L) << H per sample; its step is bits 29-22.
void Opm::AdvanceLfo() {
  if (lfo_.hold) return;
  lfo_.counter = (lfo_.counter + ((16u + (lfo_.lfrq & 15)) << (lfo_.lfrq >> 4))) & 0x3FFFFFFF;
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

void Opm::AdvanceTimers() {
  // A CSM key-on lasts one sample unless the register keeps the key down.
  bool csmRelease = false;
  for (int ch = 0; ch < kChannels && !csmRelease; ++ch)
    for (int k = 0; k < kSlots; ++k) csmRelease |= slots_[k][ch].keyCsm;
  if (csmRelease) {
    for (int ch = 0; ch < kChannels; ++ch) {
      for (int k = 0; k < kSlots; ++k) slots_[k][ch].keyCsm = false;
      UpdateKeys(ch);
    }
  }
  if (timerA_.running && --timerA_.count <= 0) {
    timerA_.count = TimerASamples();
    if (timerA_.irq) status_ |= 0x01;
    if (csm_) {
      for (int ch = 0; ch < kChannels; ++ch) {
        for (int k = 0; k < kSlots; ++k) slots_[k][ch].keyCsm = true;
        UpdateKeys(ch);
      }
    }
  }
  if (timerB_.running && --timerB_.count <= 0) {
    timerB_.count = TimerBSamples();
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
