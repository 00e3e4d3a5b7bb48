#pragma once
// The state of the program's pseudo-random generator (browser/random.h draws from it).
#include <cstdint>

namespace zovi::program {

struct RandomGenerator {
  uint32_t state = 1;
};

}  // namespace zovi::program
