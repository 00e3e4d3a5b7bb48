// A linear congruential generator of the classic C library kind; only the high bits are
// handed out, the low ones having short periods.
#include "browser/random.h"

#include "program/program.h"

namespace zovi::browser {

void SeedRandom(program::Program& prog, uint16_t seed) {
  prog.randomGenerator.state = seed;
}

int Random(program::Program& prog) {
  uint32_t& s = prog.randomGenerator.state;
  s = s * 1103515245u + 12345u;
  return static_cast<int>((s >> 16) & 0x7FFF);
}

}  // namespace zovi::browser
