#pragma once
// The software LFOs of an FM track: pitch (MP, in 1/64 semitone after >> 16) and amplitude
// (MA, in TL steps from the high byte). Both share the driver's random generator.
#include <cstdint>

namespace zovi::machine::mxdrv {

// t = seed * C549h + 0Ch (32 bits); seed = t mod 2^16; value = (t >> 8) mod 2^16, signed.
class Random {
 public:
  int16_t Next() {
    const uint32_t t = uint32_t(seed_) * 0xC549u + 0x0Cu;
    seed_ = uint16_t(t);
    return int16_t(uint16_t(t >> 8));
  }

 private:
  uint16_t seed_ = 0x1234;
};

// Shapes (w & 3): 0 sawtooth, 1 square, 2 triangle, 3 random.
struct PitchLfo {
  bool on = false;
  uint8_t shape = 0;
  uint16_t period = 0;
  int32_t slopeDefined = 0;  // A * 256, or A * 65536 for w >= 4
  int32_t slope = 0;
  int32_t offset = 0;  // pitch contribution = offset >> 16
  uint16_t counter = 0;

  void Define(uint8_t w, uint16_t p, int16_t a);
  void Restart();
  void Step(Random& rnd);
  int Units() const { return offset >> 16; }
};

struct VolumeLfo {
  bool on = false;
  uint8_t shape = 0;
  uint16_t period = 0;
  int16_t amplitude = 0;
  uint16_t start = 0;
  uint16_t offset = 0;  // attenuation = high byte, unsigned
  int16_t delta = 0;
  uint16_t counter = 0;

  void Define(uint8_t w, uint16_t p, int16_t a);
  void Restart();
  void Step(Random& rnd);
  int Steps() const { return offset >> 8; }
};

}  // namespace zovi::machine::mxdrv
