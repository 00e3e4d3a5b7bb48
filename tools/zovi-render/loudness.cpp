/*
 * Feeds each buffer to one libebur128 state per song, then to the next sink. The gain is computed
 * from that state on request, for one song or for several states measured together, so an album's
 * songs must all stay alive until its gain is taken.
 */
#include "loudness.h"

#include <cmath>
#include <new>

namespace zovi::tools {
namespace {

constexpr double kReferenceLufs = -18.0;

std::optional<double> GainFor(int status, double lufs) {
  // Silence measures as minus infinity, from which no gain can be made.
  if (status != EBUR128_SUCCESS || !std::isfinite(lufs)) return std::nullopt;
  // A song at -23 LUFS gets +5 dB, one at -10 LUFS gets -8 dB.
  return kReferenceLufs - lufs;
}

}  // namespace

// The histogram keeps a song's state small (a few KB) for the album, at 0.1 LU of precision.
Loudness::Loudness(int rate, sound::AudioSink* next)
    : state_(ebur128_init(2, unsigned(rate), EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM)),
      next_(next) {
  if (!state_) throw std::bad_alloc();
}

Loudness::~Loudness() {
  ebur128_destroy(&state_);
}

void Loudness::Write(const float* interleavedStereo, size_t frames) {
  ebur128_add_frames_float(state_, interleavedStereo, frames);
  if (next_) next_->Write(interleavedStereo, frames);
}

std::optional<double> Loudness::GainDb() const {
  double lufs = 0;
  const int status = ebur128_loudness_global(state_, &lufs);
  return GainFor(status, lufs);
}

std::optional<double> Loudness::AlbumGainDb(const std::vector<const Loudness*>& songs) {
  std::vector<ebur128_state*> states;
  for (const Loudness* s : songs) states.push_back(s->state_);
  if (states.empty()) return std::nullopt;
  double lufs = 0;
  const int status = ebur128_loudness_global_multiple(states.data(), states.size(), &lufs);
  return GainFor(status, lufs);
}

}  // namespace zovi::tools
