/*
 * Synthesises each sound, encodes it and stores it under its entry number; the PCM8 bank extends a
 * finished drum bank.
 */
#include "banks.h"

#include <cmath>

#include "adpcm_encoder.h"
#include "drum_synth.h"
#include "songs.h"

namespace zovi::tools {

namespace {
void Put(PdxBank& bank, int number, const Pcm& pcm) {
  bank.Set(number, EncodeAdpcm(pcm));
}
}  // namespace

PdxBank DrumBank() {
  PdxBank bank;
  Put(bank, kKick, SynthKick());
  Put(bank, kSnare, SynthSnare());
  Put(bank, kClosedHat, SynthClosedHat());
  Put(bank, kOpenHat, SynthOpenHat());
  Put(bank, kClap, SynthClap());
  Put(bank, kTom, SynthTom());
  return bank;
}

PdxBank Pcm8Bank() {
  PdxBank bank = DrumBank();
  // Index 54 gives 54 + 15 - 69 = 0, so exactly 440 Hz; twelve entries up doubles it.
  for (int n = kFirstMalletNote; n <= kLastMalletNote; ++n)
    Put(bank, n, SynthMarimba(440.0 * std::pow(2.0, (n + 15 - 69) / 12.0)));
  return bank;
}

}  // namespace zovi::tools
