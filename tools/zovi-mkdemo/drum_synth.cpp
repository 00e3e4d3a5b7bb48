/*
 * Builds each drum or mallet sound as a vector of doubles, from sine sweeps, filtered noise or
 * both, each under exponential decays. ToPcm() is the last step for all of them: it fades the end,
 * clamps, and scales to the sound's own peak. Durations, glides and decay constants are in seconds
 * and turned into frames at the sample rate.
 */
#include "drum_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovi::tools {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFullScale = 32767.0;

// A fixed-seed xorshift generator: every run makes the same samples.
class Noise {
 public:
  // The state must not be zero, or it would stay zero. Dividing by 2^31 and subtracting 1 maps it
  // into -1..1.
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

// One-pole high-pass: keeps the hiss, drops the rumble of white noise.
class HighPass {
 public:
  explicit HighPass(double keep) : keep_(keep) {}
  double Run(double x) {
    // Passes on changes of the input, while a constant input dies away by the factor `keep_` a
    // sample. A smaller factor removes more of the low end, hence 0.35 for the hats and 0.8 for
    // the snare.
    y_ = keep_ * (y_ + x - x_);
    x_ = x;
    return y_;
  }

 private:
  double keep_, x_ = 0, y_ = 0;
};

size_t Frames(double seconds) {
  return size_t(seconds * kSampleRateHz);
}

// Scales a sound made in [-1, 1] to `peak` of full scale, with a 3 ms fade at the end so the
// sample stops without a click.
Pcm ToPcm(const std::vector<double>& v, double peak) {
  // 3 ms is 46 frames, so the gain falls from 1 to 1/46 on the last sample. A shorter sound fades
  // over its whole length.
  const size_t fade = std::min(v.size(), Frames(0.003));
  Pcm out(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const size_t left = v.size() - i;
    const double g = left < fade ? double(left) / double(fade) : 1.0;
    // Clamping comes before scaling, so a mix that exceeds 1 is clipped at `peak`, not at full
    // scale.
    out[i] = int16_t(std::lround(std::clamp(v[i] * g, -1.0, 1.0) * peak * kFullScale));
  }
  return out;
}

// A sine whose frequency glides exponentially from `from` to `to` with time constant `glide`.
std::vector<double> Sweep(double seconds, double from, double to, double glide, double decay) {
  std::vector<double> v(Frames(seconds));
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = double(i) / kSampleRateHz;
    // The phase is summed step by step because the frequency changes: multiplying the current
    // frequency by the elapsed time would give a wrong pitch during the glide.
    phase += kTwoPi * (to + (from - to) * std::exp(-t / glide)) / kSampleRateHz;
    v[i] = std::sin(phase) * std::exp(-t / decay);
  }
  return v;
}

// Each call starts a new generator, so bursts of the same length and settings are identical.
std::vector<double> NoiseBurst(double seconds, double keep, double decay) {
  Noise noise;
  HighPass hp(keep);
  std::vector<double> v(Frames(seconds));
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = hp.Run(noise.Next()) * std::exp(-double(i) / kSampleRateHz / decay);
  return v;
}

// Stops at the shorter of the two, so a brief click leaves the rest of the sound as it was and
// never lengthens it.
void MixInto(std::vector<double>& into, const std::vector<double>& add, double gain) {
  for (size_t i = 0; i < std::min(into.size(), add.size()); ++i) into[i] += gain * add[i];
}

}  // namespace

Pcm SynthKick() {
  auto v = Sweep(0.38, 155, 45, 0.035, 0.13);
  MixInto(v, NoiseBurst(0.004, 0.5, 0.002), 0.35);
  return ToPcm(v, 0.6);
}

Pcm SynthSnare() {
  auto v = Sweep(0.22, 240, 185, 0.01, 0.045);
  MixInto(v, NoiseBurst(0.22, 0.8, 0.07), 0.9);
  return ToPcm(v, 0.42);
}

Pcm SynthClosedHat() {
  return ToPcm(NoiseBurst(0.07, 0.35, 0.018), 0.3);
}

Pcm SynthOpenHat() {
  return ToPcm(NoiseBurst(0.32, 0.35, 0.11), 0.26);
}

Pcm SynthClap() {
  std::vector<double> v(Frames(0.25), 0.0);
  Noise noise;
  HighPass hp(0.7);
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = double(i) / kSampleRateHz;
    // The remainder restarts the decay at 0, 11 and 22 ms, which makes the three bursts. The tail
    // sets in with the third, and the louder of the two envelopes wins, so they join without a
    // gap.
    const double burst = t < 0.033 ? std::exp(-std::fmod(t, 0.011) / 0.003) : 0.0;
    const double tail = t >= 0.022 ? std::exp(-(t - 0.022) / 0.06) : 0.0;
    v[i] = hp.Run(noise.Next()) * std::max(burst, tail);
  }
  return ToPcm(v, 0.36);
}

Pcm SynthTom() {
  return ToPcm(Sweep(0.4, 150, 95, 0.06, 0.16), 0.5);
}

Pcm SynthMarimba(double hz) {
  std::vector<double> v(Frames(0.5));
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = double(i) / kSampleRateHz;
    // Rises over 1 ms, so the tone does not start abruptly.
    const double attack = std::min(1.0, t / 0.001);
    v[i] = attack * (std::sin(kTwoPi * hz * t) * std::exp(-t / 0.16) +
                     0.35 * std::sin(kTwoPi * 4 * hz * t) * std::exp(-t / 0.03) +
                     0.12 * std::sin(kTwoPi * 10 * hz * t) * std::exp(-t / 0.008));
  }
  return ToPcm(v, 0.3);
}

}  // namespace zovi::tools
