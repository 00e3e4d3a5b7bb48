/*
 * Advances the software pitch and volume waves one tick at a time. Define stores a wave's
 * constants and calls Restart, which copies them into the running state; Step then changes only
 * that running state, so Restart can begin the same wave again. The random shapes draw from a
 * generator the caller passes in, so the order of Step calls decides which wave gets which value.
 */
#include "machine/mxdrv/lfo.h"

namespace zovi::machine::mxdrv {

void PitchLfo::Define(uint8_t w, uint16_t p, int16_t a) {
  shape = w & 3;
  period = p;
  // In a saw with a = 3, bit 2 of w clear gives 768, or 3/256 unit a tick; set, it gives 196608,
  // or 3 whole units a tick.
  slopeDefined = (w & 4) ? int32_t(uint32_t(int32_t(a)) << 16) : int32_t(a) * 256;
  on = true;
  Restart();
}

void PitchLfo::Restart() {
  slope = slopeDefined;
  offset = shape == 2 ? slope : 0;
  // The first segment of saw and triangle is half a period, centring the wave.
  counter = shape == 1 ? period : (shape == 3 ? 1 : uint16_t(period / 2));
}

void PitchLfo::Step(Random& rnd) {
  // Wrapping 32-bit arithmetic, as the driver's registers.
  auto add = [](int32_t x, int32_t y) { return int32_t(uint32_t(x) + uint32_t(y)); };
  switch (shape) {
    case 0:
      offset = add(offset, slope);
      if (--counter == 0) {
        counter = period;
        // With period 4 and slope s, the first two steps reach 2s, flipped to -2s within the same
        // step; the next four climb back to 2s and flip again.
        offset = int32_t(0u - uint32_t(offset));
      }
      break;
    case 1:
      offset = slope;
      if (--counter == 0) {
        counter = period;
        slope = int32_t(0u - uint32_t(slope));
      }
      break;
    case 2:
      offset = add(offset, slope);
      if (--counter == 0) {
        counter = period;
        slope = int32_t(0u - uint32_t(slope));
      }
      break;
    default:
      if (--counter == 0) {
        counter = period;
        // Only the low 16 bits of slope count, as a signed factor, so the product fits 32 bits.
        offset = int32_t(rnd.Next()) * int32_t(int16_t(uint16_t(slope)));
      }
      break;
  }
}

void VolumeLfo::Define(uint8_t w, uint16_t p, int16_t a) {
  shape = w & 3;
  period = p;
  amplitude = a;
  // Saw and square with a falling swing begin at its top: a = -4 and p = 10 give 40, and the tenth
  // saw step reaches 0 and resets to 40.
  const int16_t s = shape < 2 ? int16_t(-(a * p)) : int16_t(-a);
  start = s > 0 ? uint16_t(s) : 0;
  on = true;
  Restart();
}

void VolumeLfo::Restart() {
  counter = period;
  delta = amplitude;
  offset = start;
}

void VolumeLfo::Step(Random& rnd) {
  switch (shape) {
    case 0:
      offset = uint16_t(offset + delta);
      if (--counter == 0) {
        counter = period;
        offset = start;
      }
      break;
    case 1:
      if (--counter == 0) {
        counter = period;
        offset = uint16_t(offset + delta);
        delta = int16_t(-delta);
      }
      break;
    case 2:
      offset = uint16_t(offset + delta);
      if (--counter == 0) {
        counter = period;
        delta = int16_t(-delta);
      }
      break;
    default:
      if (--counter == 0) {
        counter = period;
        offset = uint16_t(int32_t(rnd.Next()) * amplitude);
      }
      break;
  }
}

}  // namespace zovi::machine::mxdrv
