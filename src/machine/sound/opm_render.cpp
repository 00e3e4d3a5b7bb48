// Sample generation of the OPM: operators, envelope clock, LFO, noise and timers.
#include <algorithm>
#include <array>
#include <cstring>

#include "machine/sound/opm.h"
#include "machine/sound/opm_tables.h"

namespace zovi::sound {
void Opm::Render(int32_t* left, int32_t* right, int frames) {
  const OpmTables& tables = *tables_;
  int32_t* const noise = noiseRun_.data();
  int i = 0;
  while (i < frames) {
    if (egDivider_ == 0 && EnvelopeTickDue()) EnvelopeTick();
    AdvanceLfo();  // for the chunk's first sample
    // A chunk ends before a CSM key-on or CSM release; EG ticks and LFO steps inside it become
    // steps of the kernel.
    const int n = std::min(frames - i, SamplesToNextEvent());
    ClockChunk(n);
    RenderOpmLanes(hot_, tables, noise, egSteps_, left + i, right + i, n);
    AdvanceTimers(n);
    egDivider_ = (egDivider_ + n) % 3;
    i += n;
  }
}

// Whether this EG tick may change a level; one on which no operator can change only advances
// the counter.
bool Opm::EnvelopeTickDue() {
  if (egCounter_ >= EnvelopeDue()) return true;
  ++egCounter_;  // still short of the due tick, which stays the next change
  return false;
}

// The EG ticks and LFO steps of samples 1 .. n - 1 of a chunk, as the kernel's steps (egSteps_),
// and the chunk's noise, which follows channel 7's C2 attenuation sample by sample. They pass
// through the lanes only to be recorded: the lanes keep the chunk's first attenuations and
// increments, as they were (so the AVX-512 kernel's carried pipeline still holds if it did), and
// the kernel moves them on.
void Opm::ClockChunk(int n) {
  egSteps_.count = 0;
  egSteps_.incCount = 0;
  const bool carried = hot_.carry.valid;
  bool started = false;                               // egAttStart_ and incStart_ taken
  int tick = 3 - egDivider_;                          // the chunk's next EG tick
  int lfo = !lfo_.hold && !lfoQuiet_ ? lfoLeft_ : n;  // and LFO step
  int lfoAt = 0, noiseAt = 0;                         // (lfoLeft_ counts from lfoAt)
  for (;;) {
    if (tick < n && egCounter_ < EnvelopeDue()) {
      // Nothing changes before the due tick: skip to it.
      const uint64_t ticks = (n - tick + 2) / 3;
      const uint64_t skip = std::min<uint64_t>(uint64_t{EnvelopeDue()} - egCounter_, ticks);
      egCounter_ += static_cast<uint32_t>(skip);
      tick += 3 * static_cast<int>(skip);
      continue;
    }
    const int j = std::min(tick, lfo);
    if (j >= n) break;
    if (!started) {
      std::memcpy(egAttStart_, hot_.egAtt, sizeof egAttStart_);
      std::memcpy(incStart_, hot_.inc, sizeof incStart_);
      started = true;
    }
    FillNoise(noiseAt, j);
    noiseAt = j;
    if (tick == j) {
      EnvelopeTick();
      tick += 3;
    }
    const bool lfoStep = lfo == j;
    if (lfoStep) {
      StepLfoInChunk(lfoAt, j);
      lfoAt = j;
      lfo = j + lfoLeft_;
    }
    RecordSteps(j, lfoStep);
  }
  FillNoise(noiseAt, n);
  LfoToChunkEnd(lfoAt, n);
  if (egSteps_.count) std::memcpy(hot_.egAtt, egAttStart_, sizeof hot_.egAtt);
  if (egSteps_.incCount) std::memcpy(hot_.inc, incStart_, sizeof hot_.inc);
  hot_.carry.valid = carried;
}

// The LFO from sample `from` of the chunk to its next step, at sample j.
void Opm::StepLfoInChunk(int from, int j) {
  lfo_.counter = (lfo_.counter + (j - from - 1) * LfoIncrement()) & 0x3FFFFFFF;
  lfoLeft_ -= j - from;  // 0: AdvanceLfo crosses into the next step
  AdvanceLfo();
}

// The LFO from sample `from` of the chunk to its last, n - 1.
void Opm::LfoToChunkEnd(int from, int n) {
  if (lfo_.hold) return;
  const uint32_t d = LfoIncrement();
  lfo_.counter = (lfo_.counter + (n - 1 - from) * d) & 0x3FFFFFFF;
  lfoLeft_ -= n - from;
  if (lfoLeft_ < 0) {
    // A quiet LFO ran past its step: bring the step up to the chunk's last sample.
    const uint32_t r = (1u << 22) - (lfo_.counter & ((1u << 22) - 1));
    lfoLeft_ = static_cast<int>((r + d - 1) / d) - 1;
    CatchUpLfoStep();
  }
}

// The attenuations at sample j of the chunk, and with an LFO step the increments, as steps
// where they changed.
void Opm::RecordSteps(int j, bool lfoStep) {
  const int e = egSteps_.count, c = egSteps_.incCount;
  const auto& egAtt = e ? egSteps_.egAtt[e - 1] : egAttStart_;
  if (std::memcmp(hot_.egAtt, egAtt, sizeof hot_.egAtt) != 0) {
    egSteps_.at[e] = j;
    std::memcpy(egSteps_.egAtt[e], hot_.egAtt, sizeof hot_.egAtt);
    egSteps_.count = e + 1;
  }
  if (!lfoStep) return;
  const auto& inc = c ? egSteps_.inc[c - 1] : incStart_;
  if (std::memcmp(hot_.inc, inc, sizeof hot_.inc) != 0) {
    egSteps_.incAt[c] = j;
    std::memcpy(egSteps_.inc[c], hot_.inc, sizeof hot_.inc);
    egSteps_.incCount = c + 1;
  }
}

// The noise of samples from .. to - 1 of the chunk, while it is enabled.
void Opm::FillNoise(int from, int to) {
  if (!noise_.enabled) return;
  for (int s = from; s < to; ++s) {
    ClockNoise();
    noiseRun_[s] = NoiseValue();
  }
}

namespace {

// Eight lanes of one operator row (k), as GCC vectors: with AVX2 one register each, without it
// the compiler splits them.
using V8 = int32_t __attribute__((vector_size(32)));
using U8 = uint32_t __attribute__((vector_size(32)));

// (Vectors are passed by reference: the helpers are inlined into functions with and without
// AVX, whose conventions for passing them differ.)
template <typename V, typename T>
__attribute__((always_inline)) inline void Load(V& v, const T* p) {
  std::memcpy(&v, p, sizeof v);
}

template <typename V, typename T>
__attribute__((always_inline)) inline void Store(T* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// The OR, and the minimum, of the eight lanes.
__attribute__((always_inline)) inline int32_t OrOfLanes(const V8& v) {
  V8 x = v | __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
  x |= __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5);
  x |= __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6);
  return x[0];
}

__attribute__((always_inline)) inline int32_t MinOfLanes(const V8& v) {
  V8 y = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
  V8 x = v < y ? v : y;
  y = __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5);
  x = x < y ? x : y;
  y = __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6);
  x = x < y ? x : y;
  return x[0];
}

// The step each operator of row k takes at counter T (OpmEnvelopeStep of its current rate).
__attribute__((always_inline)) inline void StepAt(V8& m, const OpmEgLanes& e, int k, uint32_t t) {
  const U8 tv = U8{} + t;
  U8 shift, pattern, mask;
  Load(shift, e.stepShift[k]);
  Load(pattern, e.stepPattern[k]);
  Load(mask, e.stepMask[k]);
  const U8 index = (tv >> shift) & 7;
  m = (tv & mask) == 0 ? V8((pattern >> (index * 4)) & 15) : V8{};
}

// Operators of row k that may change: a rate of 2 or more, and not silent outside attack.
__attribute__((always_inline)) inline void ActiveLanes(V8& active, const OpmEgLanes& e, int k) {
  V8 level, attack;
  U8 pattern;
  Load(level, e.level[k]);
  Load(attack, e.attack[k]);
  Load(pattern, e.stepPattern[k]);
  active = (pattern != 0) & (attack | (level != 0x3FF));
}

// eg_out << 2 = min(1023, min(1023, L + AM) + 8 TL) << 2 for every operator.
__attribute__((always_inline)) inline void AttenuationLanes(const OpmEgLanes& e,
                                                            int32_t (&egAtt)[4][8]) {
  V8 amTerm;
  Load(amTerm, e.amTerm);
  for (int k = 0; k < OpmEgLanes::kSlots; ++k) {
    V8 level, amMask, tl8;
    Load(level, e.level[k]);
    Load(amMask, e.amMask[k]);
    Load(tl8, e.tl8[k]);
    V8 v = level + (amTerm & amMask);
    v = v < 1023 ? v : 1023;
    v += tl8;
    v = v < 1023 ? v : 1023;
    Store(egAtt[k], V8(v << 2));
  }
}

// One EG tick at counter T for all operators. Attack: L -= ceil(m (L + 1) / 16), or L = 0 for
// attack rates of 62 and more, ending at 0; other phases: L += m up to 3FFh (3F0h and more
// become 3FFh), silent operators stay. Returns the lanes (bit 8 k + ch) whose phase ends: attack
// reaching 0, decay reaching the sustain level; the caller moves them on.
__attribute__((always_inline)) inline uint32_t TickLanes(OpmEgLanes& e, uint32_t t) {
  uint32_t ends = 0;
  for (int k = 0; k < OpmEgLanes::kSlots; ++k) {
    V8 m, level, attack, instant, decay, sustainLevel;
    StepAt(m, e, k, t);
    Load(level, e.level[k]);
    Load(attack, e.attack[k]);
    Load(instant, e.instant[k]);
    Load(decay, e.decay[k]);
    Load(sustainLevel, e.sustainLevel[k]);
    V8 attacked = instant ? V8{} : level - ((m * (level + 1) + 15) >> 4);
    const V8 attackEnds = attacked <= 0;
    attacked = attackEnds ? V8{} : attacked;
    const V8 silent = level == 0x3FF;
    V8 decayed = level + m;
    const V8 decayEnds = decay & (decayed >= sustainLevel);
    decayed = decayed >= 0x3F0 ? 0x3FF : decayed;
    const V8 moves = m != 0;
    const V8 next = attack ? attacked : (silent ? level : decayed);
    Store(e.level[k], V8(moves ? next : level));
    const V8 endMask = moves & ((attack & attackEnds) | (~attack & ~silent & decayEnds));
    const V8 bits = {1, 2, 4, 8, 16, 32, 64, 128};
    ends |= static_cast<uint32_t>(OrOfLanes(V8(endMask & bits))) << (8 * k);
  }
  return ends;
}

// See Opm::NextEnvelopeChange.
__attribute__((always_inline)) inline uint32_t NextChangeLanes(const OpmEgLanes& e, uint32_t t) {
  V8 shift = V8{} + 32;
  for (int k = 0; k < OpmEgLanes::kSlots; ++k) {
    V8 active;
    U8 own;
    ActiveLanes(active, e, k);
    Load(own, e.stepShift[k]);
    const V8 candidate = active ? V8(own) : V8{} + 32;
    shift = candidate < shift ? candidate : shift;
  }
  const int smallest = MinOfLanes(shift);
  if (smallest == 32) return UINT32_MAX;
  const uint64_t period = uint64_t{1} << smallest;
  const uint64_t first = (uint64_t{t} + period - 1) & ~(period - 1);
  if (first > UINT32_MAX) return UINT32_MAX;
  V8 any = V8{};
  for (int k = 0; k < OpmEgLanes::kSlots; ++k) {
    V8 active, m;
    ActiveLanes(active, e, k);
    StepAt(m, e, k, static_cast<uint32_t>(first));
    any |= active & (m != 0);
  }
  if (OrOfLanes(any)) return static_cast<uint32_t>(first);
  return static_cast<uint32_t>(std::min<uint64_t>(first + period, UINT32_MAX));
}

constexpr bool OctaveByMultiplyHolds() {
  for (int key = 0; key < 768 * 8; ++key)
    if ((((key >> 8) * 11) >> 5) != key / 768) return false;
  return true;
}
static_assert(OctaveByMultiplyHolds());

// The phase increments of all operators from OpmLfoLanes (see Opm::UpdateIncrements).
__attribute__((always_inline)) inline void IncrementLanes(const OpmLfoLanes& l,
                                                          const OpmTables& tables,
                                                          int32_t (&inc)[4][8]) {
  V8 pmTerm;
  Load(pmTerm, l.pmTerm);
  for (int k = 0; k < OpmLfoLanes::kSlots; ++k) {
    V8 key, dt1, mul, mulShift;
    Load(key, l.key[k]);
    Load(dt1, l.dt1[k]);
    Load(mul, l.mul[k]);
    Load(mulShift, l.mulShift[k]);
    key += pmTerm;
    key = key < 0 ? V8{} : key;
    key = key > 768 * 8 - 1 ? V8{} + (768 * 8 - 1) : key;
    const V8 octave = ((key >> 8) * 11) >> 5;  // key / 768 for keys below 768 * 8
    const V8 rem = key - octave * 768;
    // Built from the eight loads at once (lane by lane, the vector would be stored piecewise and
    // read back whole, which the processor cannot forward).
    static_assert(OpmLfoLanes::kChannels == 8);
    const auto& f = tables.fnum;
    const V8 fnum = {f[rem[0]], f[rem[1]], f[rem[2]], f[rem[3]],
                     f[rem[4]], f[rem[5]], f[rem[6]], f[rem[7]]};
    const V8 base = (((fnum << octave) >> 2) + dt1) & 0x1FFFF;
    Store(inc[k], V8(((base * mul) >> mulShift) & 0xFFFFF));
  }
}

// An LFO step with AM value am and PM value pm (after AMD and PMD): the channels' terms, and
// the attenuations and increments where they changed.
__attribute__((always_inline)) inline void ApplyLfo(OpmLfoLanes& l, OpmEgLanes& e, OpmLanes& hot,
                                                    const OpmTables& tables, int am, int pm) {
  V8 amMul, pmMul, pmShift, oldAm, oldPm;
  Load(amMul, l.amMul);
  Load(pmMul, l.pmMul);
  Load(pmShift, l.pmShift);
  Load(oldAm, e.amTerm);
  Load(oldPm, l.pmTerm);
  const V8 amTerm = amMul * am;
  const V8 pmTerm = (pmMul * pm) >> pmShift;
  if (OrOfLanes(V8(amTerm != oldAm))) {
    Store(e.amTerm, amTerm);
    AttenuationLanes(e, hot.egAtt);
  }
  if (OrOfLanes(V8(pmTerm != oldPm))) {
    Store(l.pmTerm, pmTerm);
    IncrementLanes(l, tables, hot.inc);
  }
}

__attribute__((target("avx2"))) void AttenuationLanesAvx2(const OpmEgLanes& e,
                                                          int32_t (&egAtt)[4][8]) {
  AttenuationLanes(e, egAtt);
}
__attribute__((target("avx2"))) uint32_t TickLanesAvx2(OpmEgLanes& e, uint32_t t) {
  return TickLanes(e, t);
}
__attribute__((target("avx2"))) uint32_t NextChangeLanesAvx2(const OpmEgLanes& e, uint32_t t) {
  return NextChangeLanes(e, t);
}
void AttenuationLanesPortable(const OpmEgLanes& e, int32_t (&egAtt)[4][8]) {
  AttenuationLanes(e, egAtt);
}
uint32_t TickLanesPortable(OpmEgLanes& e, uint32_t t) {
  return TickLanes(e, t);
}
uint32_t NextChangeLanesPortable(const OpmEgLanes& e, uint32_t t) {
  return NextChangeLanes(e, t);
}

__attribute__((target("avx2"))) void ApplyLfoAvx2(OpmLfoLanes& l, OpmEgLanes& e, OpmLanes& hot,
                                                  const OpmTables& tables, int am, int pm) {
  ApplyLfo(l, e, hot, tables, am, pm);
}
void ApplyLfoPortable(OpmLfoLanes& l, OpmEgLanes& e, OpmLanes& hot, const OpmTables& tables, int am,
                      int pm) {
  ApplyLfo(l, e, hot, tables, am, pm);
}

// A rate's step rule in the form of OpmEgLanes (mask, shift, packed steps).
struct StepRule {
  uint32_t mask, shift, pattern;
};

constexpr uint32_t Pack(const uint8_t (&steps)[8]) {
  uint32_t p = 0;
  for (int i = 0; i < 8; ++i) p |= uint32_t{steps[i]} << (4 * i);
  return p;
}

constexpr std::array<StepRule, 64> MakeStepRules() {
  std::array<StepRule, 64> rules{};
  for (int rate = 2; rate < 64; ++rate) {
    if (rate < 48) {
      const uint32_t shift = 11 - rate / 4;
      rules[rate] = {(1u << shift) - 1, shift, Pack(kOpmStepLo[rate & 3])};
    } else {
      rules[rate] = {0, 0, Pack(kOpmStepHi[rate - 48])};
    }
  }
  return rules;
}
constexpr std::array<StepRule, 64> kStepRules = MakeStepRules();

// ceil(2^22 / d) for the LFO increment d of each LFRQ value: the samples of a whole step.
constexpr std::array<int, 256> MakeLfoStepSamples() {
  std::array<int, 256> samples{};
  for (int lfrq = 0; lfrq < 256; ++lfrq) {
    const uint32_t d = (16u + (lfrq & 15)) << (lfrq >> 4);
    samples[lfrq] = static_cast<int>(((1u << 22) + d - 1) / d);
  }
  return samples;
}
constexpr std::array<int, 256> kLfoStepSamples = MakeLfoStepSamples();

}  // namespace

void Opm::SyncEnvelopeLane(int ch, int k) {
  const Slot& s = slots_[k][ch];
  const StepRule& rule = kStepRules[s.rate[s.rateIndex]];
  eg_.stepMask[k][ch] = rule.mask;
  eg_.stepShift[k][ch] = rule.shift;
  eg_.stepPattern[k][ch] = rule.pattern;
  eg_.attack[k][ch] = s.eg == EgPhase::kAttack ? -1 : 0;
  eg_.decay[k][ch] = s.eg == EgPhase::kDecay ? -1 : 0;
  eg_.instant[k][ch] = s.rate[kRateAttack] >= 62 ? -1 : 0;
  eg_.sustainLevel[k][ch] = 32 * (s.d1l == 15 ? 31 : s.d1l);
}

// An operator changes only at counter values T where its step is not 0: a rate of 48 or more
// on every tick, a lower one at multiples of 2^(11 - rate/4) where STEP_LO is not 0 (it is
// 0 at some even multiples, never at two in a row). So with s the smallest such shift among
// the operators that can change, nothing changes before the first multiple of 2^s from the
// counter on, and the operators with shift s change at it or at the next one. Never, or past
// the counter's wrap: UINT32_MAX, where the tick looks at every operator as on any tick.
uint32_t Opm::NextEnvelopeChange() const {
  return avx2_ ? NextChangeLanesAvx2(eg_, egCounter_) : NextChangeLanesPortable(eg_, egCounter_);
}

// Samples that can be rendered from now (the first already has its EG tick and LFO step) with
// nothing changing but what the kernel's steps carry.
int Opm::SamplesToNextEvent() const {
  int n = kOpmKernelMaxFrames;
  if (csmKeyed_) return 1;
  if (csm_ && timerA_.running) n = std::min(n, std::max(timerA_.count, 1));
  return n;
}

// One EG tick (every 3 samples) for all 32 operators, with the global counter T.
void Opm::EnvelopeTick() {
  const uint32_t t = egCounter_++;
  uint32_t ends = avx2_ ? TickLanesAvx2(eg_, t) : TickLanesPortable(eg_, t);
  while (ends) {
    const int lane = __builtin_ctz(ends);
    ends &= ends - 1;
    const int k = lane >> 3, ch = lane & 7;
    Slot& s = slots_[k][ch];
    if (s.eg == EgPhase::kAttack) {
      EnterDecay(ch, k);
    } else {
      SetPhase(s, EgPhase::kSustain);
    }
    SyncEnvelopeLane(ch, k);
  }
  UpdateAllEgAtt();
  egDue_ = NextEnvelopeChange();
}

// lfoLeft_ counts the samples, from the one just advanced to, that the counter stays in its
// step; 0 when not known (or when this sample crosses into the next step).
void Opm::AdvanceLfo() {
  if (lfo_.hold) return;
  const uint32_t d = LfoIncrement();
  lfo_.counter = (lfo_.counter + d) & 0x3FFFFFFF;
  if (lfoLeft_ > 0) return;  // still inside the step
  const uint32_t r = (1u << 22) - (lfo_.counter & ((1u << 22) - 1));
  if (r > (1u << 22) - d) {
    // Just crossed into a step (r within d of a whole step): ceil(r / d) is the whole step's
    // ceil(2^22 / d) or one less.
    const int whole = kLfoStepSamples[lfo_.lfrq];
    lfoLeft_ = static_cast<uint32_t>(whole - 1) * d >= r ? whole - 1 : whole;
  } else {
    lfoLeft_ = static_cast<int>((r + d - 1) / d);
  }
  CatchUpLfoStep();
}

// Takes the step from the counter: one step on, except at the end of a chunk while no channel
// hears the LFO (lfoQuiet_), which may cross several.
void Opm::CatchUpLfoStep() {
  const int step = static_cast<int>(lfo_.counter >> 22);
  const int crossed = (step - lfo_.step) & 255;
  if (crossed == 0) return;
  lfo_.step = step;
  // The noise waveform takes a new byte from a 17-bit maximal-length sequence (feedback from
  // bits 0 and 3 into bit 16), shifted by 8 bits per step. The 8 new bits depend only on the
  // old bits 0..10, so the 8 shifts are done at once.
  for (int i = 0; i < crossed; ++i) {
    const uint32_t x = lfo_.randomState;
    lfo_.randomState = (x >> 8) | (((x ^ (x >> 3)) & 0xFF) << 9);
  }
  lfo_.randomByte = static_cast<uint8_t>(lfo_.randomState);
  UpdateLfoOutputs();
}

// Without depth or sensitivity every term is 0 whatever the step.
void Opm::UpdateLfoQuiet() {
  bool amHeard = false, pmHeard = false;
  for (int ch = 0; ch < kChannels; ++ch) {
    amHeard |= lfoLanes_.amMul[ch] != 0;
    pmHeard |= lfoLanes_.pmMul[ch] != 0;
  }
  lfoQuiet_ = !(amHeard && lfo_.amd != 0) && !(pmHeard && lfo_.pmd != 0);
}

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
  hot_.Edited();
  if (avx2_) {
    ApplyLfoAvx2(lfoLanes_, eg_, hot_, *tables_, am, pm);
  } else {
    ApplyLfoPortable(lfoLanes_, eg_, hot_, *tables_, am, pm);
  }
}

void Opm::UpdateAllEgAtt() {
  hot_.Edited();
  if (avx2_) {
    AttenuationLanesAvx2(eg_, hot_.egAtt);
  } else {
    AttenuationLanesPortable(eg_, hot_.egAtt);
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
