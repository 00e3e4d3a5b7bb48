// Register decoding, key on/off, timers and the derived per-operator values of the OPM.
#include "machine/sound/opm.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "machine/sound/opm_tables.h"

namespace zovi::sound {
namespace {

// Which operators feed which, per algorithm (CON), and which are carriers.
struct Routing {
  bool c1FromM1, m2FromM1, m2FromC1, c2FromM1, c2FromC1, c2FromM2;
  bool outM1, outM2, outC1, outC2;
};
// Each row is a CON value. The kernel computes an operator's modulation from these flags, but not
// all sources are equally fresh: C1 and C2 hear M1's current sample and C2 hears M2's, while M2
// reads M1, and M2 and C2 read C1, from the sample before.
constexpr Routing kRouting[8] = {
    // c1<m1  m2<m1  m2<c1  c2<m1  c2<c1  c2<m2   outM1  outM2  outC1  outC2
    {true, false, true, false, false, true, false, false, false, true},  // M1>C1>M2>C2
    {false, true, true, false, false, true, false, false, false, true},  // (M1+C1)>M2>C2
    {false, false, true, true, false, true, false, false, false, true},  // (M1+(C1>M2))>C2
    {true, false, false, false, true, true, false, false, false, true},  // ((M1>C1)+M2)>C2
    {true, false, false, false, false, true, false, false, true, true},  // M1>C1, M2>C2
    {true, true, false, true, false, false, false, true, true, true},    // M1>C1,M2,C2
    {true, false, false, false, false, false, false, true, true, true},  // M1>C1; M2; C2
    {false, false, false, false, false, false, true, true, true, true},  // all carriers
};

// The kernel selects with AND instead of branching, so a flag becomes all ones or all zeros over
// the whole lane.
constexpr int32_t Mask(bool b) {
  return b ? -1 : 0;
}

// Key-on bits of register 08h, by slot index k (M1, M2, C1, C2).
constexpr uint8_t kKeyBit[4] = {0x08, 0x20, 0x10, 0x40};

}  // namespace

Opm::Opm() : tables_(&OpmTables::Get()), avx2_(OpmKernelHasAvx2()) {
  Reset();
}

// Clears the stored state first, then rebuilds the values derived from it, since the lanes must
// agree with registers that are now all 0.
void Opm::Reset() {
  std::memset(&hot_, 0, sizeof(hot_));
  std::memset(&eg_, 0, sizeof(eg_));
  std::memset(&lfoLanes_, 0, sizeof(lfoLanes_));
  // The memset left every level at 0, which is full volume; 1023 is the most attenuated end of the
  // scale.
  for (auto& row : eg_.level) std::fill(std::begin(row), std::end(row), 1023);
  for (auto& row : slots_) row.fill(Slot{});
  channels_.fill(Channel{});
  regs_.fill(0);
  timerA_ = Timer{};
  timerB_ = Timer{};
  csm_ = false;
  status_ = 0;
  lfo_ = Lfo{};
  noise_ = Noise{};
  noiseRun_.fill(0);
  lfoLeft_ = 0;
  egDivider_ = 0;
  egCounter_ = 0;
  egDueKnown_ = false;
  // Detune comes before the increments, which read dt1Delta; the PM term they add is 0 here
  // because lfoLanes_ has just been cleared.
  for (int ch = 0; ch < kChannels; ++ch) {
    UpdateRouting(ch);
    for (int k = 0; k < kSlots; ++k) {
      UpdateRates(ch, k);
      UpdateEgAtt(ch, k);
    }
    UpdateDetune(ch);
    UpdateIncrements(ch);
  }
  UpdateLfoQuiet();
  UpdateLfoOutputs();
}

void Opm::Write(uint8_t reg, uint8_t value) {
  regs_[reg] = value;
  egDueKnown_ = false;  // rates, levels or phases may change
  if (reg >= 0x20) {
    if (reg < 0x40) {
      WriteChannel(reg & 0xF8, reg & 7, value);
    } else {
      // The address splits into group, operator and channel: 6Bh is group 60h, k = 1 (M2), channel
      // 3, so it sets that operator's TL.
      WriteSlot(reg & 0xE0, reg & 7, (reg >> 3) & 3, value);
    }
    return;
  }
  switch (reg) {
    case 0x01:
      lfo_.hold = value & 0x02;
      lfoLeft_ = 0;
      if (lfo_.hold) {
        lfo_.counter = 0;
        lfo_.step = 0;
        UpdateLfoOutputs();
      }
      break;
    case 0x08: {
      const int ch = value & 7;
      // All four keys are taken from the one write, so a clear bit releases its operator: 7Ah keys
      // on all of channel 2, and 02h keys all of it off.
      for (int k = 0; k < kSlots; ++k) slots_[k][ch].keyReg = value & kKeyBit[k];
      UpdateKeys(ch);
      break;
    }
    case 0x0F:
      noise_.enabled = value & 0x80;
      noise_.nfrq = value & 0x1F;
      // Only channel 7 has a noise mask to set; there the kernel puts the noise value in place of
      // C2's output.
      hot_.noiseMask[7] = Mask(noise_.enabled);
      hot_.Edited();
      break;
    case 0x10:
      // NA is written in two parts, each keeping the other's bits. FAh here with low bits 0 gives
      // 1000, a period of 1024 - 1000 = 24 samples. A count already running is not touched.
      timerA_.value = (timerA_.value & 3) | (value << 2);
      break;
    case 0x11:
      timerA_.value = (timerA_.value & ~3) | (value & 3);
      break;
    case 0x12:
      timerB_.value = value;
      break;
    case 0x14:
      WriteTimerControl(value);
      break;
    case 0x18:
      lfo_.lfrq = value;
      lfoLeft_ = 0;
      break;
    case 0x19:
      if (value & 0x80) {
        lfo_.pmd = value & 0x7F;
      } else {
        lfo_.amd = value & 0x7F;
      }
      UpdateLfoQuiet();
      UpdateLfoOutputs();
      break;
    case 0x1B:
      lfo_.wave = value & 3;
      UpdateLfoOutputs();
      break;
    default:
      break;
  }
}

void Opm::WriteChannel(int reg, int ch, uint8_t value) {
  Channel& c = channels_[ch];
  switch (reg) {
    case 0x20:
      c.rl = value >> 6;
      c.fb = (value >> 3) & 7;
      c.con = value & 7;
      UpdateRouting(ch);
      break;
    case 0x28:
      c.kc = value & 0x7F;
      // KC feeds all three derived values: the rates through key scaling, DT1 through the keycode,
      // and the pitch. The increments go last as they use the new DT1 offset.
      for (int k = 0; k < kSlots; ++k) UpdateRates(ch, k);
      UpdateDetune(ch);
      UpdateIncrements(ch);
      break;
    case 0x30:
      c.kf = value >> 2;
      UpdateIncrements(ch);
      break;
    case 0x38:
      c.pms = (value >> 4) & 7;
      c.ams = value & 3;
      lfoLanes_.amMul[ch] = c.ams ? 1 << (c.ams - 1) : 0;
      // Multiplier and shift together scale the LFO's pitch value: 64 becomes 64 >> 1 = 32 at PMS
      // 5 and 64 * 4 = 256 at PMS 7.
      lfoLanes_.pmMul[ch] = c.pms >= 6 ? 1 << (c.pms - 5) : c.pms > 0 ? 1 : 0;
      lfoLanes_.pmShift[ch] = c.pms >= 1 && c.pms <= 5 ? 6 - c.pms : 0;
      UpdateLfoQuiet();
      UpdateLfoOutputs();
      break;
  }
}

void Opm::WriteSlot(int reg, int ch, int k, uint8_t value) {
  Slot& s = slots_[k][ch];
  switch (reg) {
    case 0x40:
      s.dt1 = (value >> 4) & 7;
      s.mul = value & 15;
      UpdateDetune(ch);
      UpdateIncrements(ch);
      break;
    case 0x60:
      // One TL step is 8 envelope steps, so TL 127 adds 1016 of the 1023 available.
      eg_.tl8[k][ch] = 8 * (value & 0x7F);
      UpdateEgAtt(ch, k);
      break;
    case 0x80:
      s.ks = value >> 6;
      s.ar = value & 31;
      UpdateRates(ch, k);
      break;
    case 0xA0:
      eg_.amMask[k][ch] = Mask(value & 0x80);
      s.d1r = value & 31;
      UpdateRates(ch, k);
      // Switching AMS-EN adds or removes the channel's current AM term at once, without waiting
      // for the next LFO step.
      UpdateEgAtt(ch, k);
      break;
    case 0xC0:
      s.dt2 = value >> 6;
      s.d2r = value & 31;
      UpdateRates(ch, k);
      // DT2 shares this register with D2R and is part of the pitch key, so the increments change
      // too.
      UpdateIncrements(ch);
      break;
    case 0xE0:
      s.d1l = value >> 4;
      s.rr = value & 15;
      UpdateRates(ch, k);
      break;
  }
}

void Opm::WriteTimerControl(uint8_t value) {
  csm_ = value & 0x80;
  if (value & 0x20) status_ &= ~0x02;
  if (value & 0x10) status_ &= ~0x01;
  timerB_.irq = value & 0x08;
  timerA_.irq = value & 0x04;
  // LOAD starts a timer with a full period; writing it again while running keeps the count.
  const bool loadB = value & 0x02, loadA = value & 0x01;
  // The old running flag must be tested before it is overwritten below. NB = 200 loads 16 * 56 =
  // 896 samples.
  if (loadB && !timerB_.running) timerB_.count = TimerBSamples();
  if (loadA && !timerA_.running) timerA_.count = TimerASamples();
  timerB_.running = loadB;
  timerA_.running = loadA;
}

void SetOpmAlgorithm(OpmLanes& h, int ch, int con) {
  // The mask keeps the table index within its eight rows. This writes the lanes without calling
  // Edited(), which UpdateRouting does itself.
  const Routing& r = kRouting[con & 7];
  h.c1FromM1[ch] = Mask(r.c1FromM1);
  h.m2FromM1[ch] = Mask(r.m2FromM1);
  h.m2FromC1[ch] = Mask(r.m2FromC1);
  h.c2FromM1[ch] = Mask(r.c2FromM1);
  h.c2FromC1[ch] = Mask(r.c2FromC1);
  h.c2FromM2[ch] = Mask(r.c2FromM2);
  h.outMask[0][ch] = Mask(r.outM1);
  h.outMask[1][ch] = Mask(r.outM2);
  h.outMask[2][ch] = Mask(r.outC1);
  h.outMask[3][ch] = Mask(r.outC2);
}

void Opm::UpdateRouting(int ch) {
  const Channel& c = channels_[ch];
  hot_.Edited();
  SetOpmAlgorithm(hot_, ch, c.con);
  // The kernel shifts the sum of M1's last two outputs by this: a sum of 16000 gives 2000 at FB 7
  // (shift 3) and 31 at FB 1 (shift 9). For FB 0 the mask below removes the feedback altogether.
  hot_.fbShift[ch] = c.fb ? 10 - c.fb : 0;
  hot_.fbMask[ch] = Mask(c.fb != 0);
  hot_.panL[ch] = Mask(c.rl & 1);  // bit 6: left
  hot_.panR[ch] = Mask(c.rl & 2);  // bit 7: right
}

// Effective rate = 0 for R = 0, else min(63, 2 R + (keycode >> (3 - KS))); release uses
// R = 2 RR + 1.
void Opm::UpdateRates(int ch, int k) {
  Slot& s = slots_[k][ch];
  // KC 4Ah has keycode 18: KS 0 adds 18 >> 3 = 2 and KS 3 adds all 18, so AR 20 becomes rate 42 or
  // 58.
  const int ksv = (channels_[ch].kc >> 2) >> (3 - s.ks);
  auto eff = [ksv](int r) { return static_cast<uint8_t>(r == 0 ? 0 : std::min(63, 2 * r + ksv)); };
  s.rate[kRateAttack] = eff(s.ar);
  s.rate[kRateDecay] = eff(s.d1r);
  s.rate[kRateSustain] = eff(s.d2r);
  // 2 RR + 1 is never 0, so a release still has a nonzero rate at RR 0.
  s.rate[kRateRelease] = eff(2 * s.rr + 1);
}

// K = 768 octave + 64 semitone + KF (+ DT2, + LFO PM), limited to the 8 octaves; fnum from the
// chip table; base = (fnum << octave) >> 2, DT1 added before the multiplier.
// DT1 from the keycode of the KC register: + for DT1 0-3, - for 4-7. Kept per operator, as
// the LFO's pitch modulation recomputes the increments often.
void Opm::UpdateDetune(int ch) {
  const int keycode = channels_[ch].kc >> 2;
  for (int k = 0; k < kSlots; ++k) {
    Slot& s = slots_[k][ch];
    const int dt1 = OpmDt1Offset(keycode, s.dt1 & 3);
    s.dt1Delta = s.dt1 & 4 ? -dt1 : dt1;
  }
}

void Opm::UpdateIncrements(int ch) {
  const Channel& c = channels_[ch];
  const int octave = c.kc >> 4, code = c.kc & 15;
  // Note codes leave a gap after every three, so the count of gaps passed is subtracted: code 4
  // gives 3 and code 14 gives 11. Code 3 gives the same semitone as 4, and 15 gives 12, the next
  // octave's first.
  const int semis = code - (code >> 2);
  const int key = 768 * octave + 64 * semis + c.kf;
  const OpmTables& tables = *tables_;
  hot_.Edited();
  for (int k = 0; k < kSlots; ++k) {
    const Slot& s = slots_[k][ch];
    // These inputs are kept without the PM term and before limiting, so that an LFO step can
    // recompute the increment from them.
    lfoLanes_.key[k][ch] = key + kOpmDt2Units[s.dt2];
    lfoLanes_.dt1[k][ch] = s.dt1Delta;
    lfoLanes_.mul[k][ch] = s.mul == 0 ? 1 : s.mul;
    lfoLanes_.mulShift[k][ch] = s.mul == 0 ? 1 : 0;
    // DT2 and PM can push the key past either end, and the table index below needs 0..767. A key
    // of 3500 gives octave 4, remainder 428.
    const int kk = std::clamp(lfoLanes_.key[k][ch] + lfoLanes_.pmTerm[ch], 0, 768 * 8 - 1);
    const int o = kk / 768, rem = kk % 768;
    // A negative DT1 offset larger than a very low base wraps within 17 bits instead of stopping
    // at 0.
    const int base = (((tables.fnum[rem] << o) >> 2) + s.dt1Delta) & 0x1FFFF;
    const int inc = s.mul == 0 ? base >> 1 : base * s.mul;
    hot_.inc[k][ch] = inc & 0xFFFFF;
  }
}

void Opm::UpdateKeys(int ch) {
  egDueKnown_ = false;
  for (int k = 0; k < kSlots; ++k) {
    Slot& s = slots_[k][ch];
    const bool on = s.keyReg || s.keyCsm;
    // An operator whose combined key state is unchanged is left alone, so keying on a held note
    // again restarts neither its phase nor its envelope.
    if (on == s.keyed) continue;
    s.keyed = on;
    int& level = eg_.level[k][ch];
    if (on) {
      hot_.phase[k][ch] = 0;
      hot_.Edited();
      SetPhase(s, EgPhase::kAttack);
      // Otherwise the attack climbs from whatever level the operator had. AR 31 always gets here,
      // as 2 * 31 is already 62 before key scaling.
      if (s.rate[kRateAttack] >= 62) {
        level = 0;
        EnterDecay(ch, k);
      }
    } else {
      SetPhase(s, EgPhase::kRelease);
      if (level >= 0x3F0) level = 0x3FF;  // outside attack, near-silence is silence
    }
    UpdateEgAtt(ch, k);
  }
}

// Decay ends at 32 SL (SL = D1L, 31 for D1L = 15); D1L = 0 goes straight to sustain.
void Opm::EnterDecay(int ch, int k) {
  Slot& s = slots_[k][ch];
  const int sl = 32 * (s.d1l == 15 ? 31 : s.d1l);
  // Compares the current level, so the caller must set it first, as UpdateKeys does for an instant
  // attack.
  SetPhase(s, eg_.level[k][ch] >= sl ? EgPhase::kSustain : EgPhase::kDecay);
}

void Opm::SetPhase(Slot& s, EgPhase phase) {
  s.eg = phase;
  // The cast relies on EgPhase and Rate listing attack, decay, sustain and release in the same
  // order; reordering one alone would pick the wrong rate.
  s.rateIndex = static_cast<uint8_t>(phase);
}

}  // namespace zovi::sound
