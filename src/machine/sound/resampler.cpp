/*
 * Runs one soxr stream over separate left and right float arrays: Process is called repeatedly
 * with input, then Drain until it returns 0.
 */
#include "machine/sound/resampler.h"

#include <soxr.h>

namespace zovi::sound {

Resampler::Resampler(double inRate, double outRate) : in_(inRate), out_(outRate) {
  soxr_error_t error = nullptr;
  // The _S formats are split channels, so soxr_process gets arrays of two channel pointers.
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_t s = soxr_create(inRate, outRate, 2, &error, &io, &quality, &runtime);
  // Process and Drain use the handle without testing it, so Ok() must hold before either is
  // called.
  soxr_ = error ? nullptr : s;
}

Resampler::~Resampler() {
  if (soxr_) soxr_delete(static_cast<soxr_t>(soxr_));
}

size_t Resampler::Process(const float* inL, const float* inR, size_t frames, size_t& consumed,
                          float* outL, float* outR, size_t outCapacity) {
  size_t done = 0, produced = 0;
  const float* in[2] = {inL, inR};
  float* out[2] = {outL, outR};
  soxr_process(static_cast<soxr_t>(soxr_), in, frames, &done, out, outCapacity, &produced);
  consumed = done;
  return produced;
}

size_t Resampler::Drain(float* outL, float* outR, size_t outCapacity) {
  size_t produced = 0;
  float* out[2] = {outL, outR};
  // Null input tells soxr the signal has ended, which releases the tail.
  soxr_process(static_cast<soxr_t>(soxr_), nullptr, 0, nullptr, out, outCapacity, &produced);
  // Cleared only on an empty result; stopping earlier leaves the stream in its ended state.
  if (produced == 0) soxr_clear(static_cast<soxr_t>(soxr_));
  return produced;
}

}  // namespace zovi::sound
