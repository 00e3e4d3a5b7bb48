#pragma once
// The program's pseudo-random generator: values 0 to 32767, seeded once at start-up with
// the time of day. The random song pick draws from it. Its state: program/random_generator.h.
#include <cstdint>

namespace zovi::program {
struct Program;
}

namespace zovi::browser {

void SeedRandom(program::Program& prog, uint16_t seed);
// The next value, 0 to 32767.
int Random(program::Program& prog);

}  // namespace zovi::browser
