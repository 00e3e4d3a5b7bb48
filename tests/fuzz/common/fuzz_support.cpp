/*
 * Reads share one position that only moves forward, so the order of the calls decides which bytes
 * each one gets.
 */
#include "common/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zovi::fuzz {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

uint8_t InputReader::Byte() {
  return at_ < size_ ? data_[at_++] : 0;
}

uint16_t InputReader::Word() {
  uint16_t low = Byte();
  // The low byte is read in its own statement because the operands of | have no fixed order; bytes
  // 34h 12h give 1234h.
  return uint16_t(low | Byte() << 8);
}

std::string InputReader::Take(size_t n) {
  n = std::min(n, size_ - at_);
  std::string bytes(reinterpret_cast<const char*>(data_ + at_), n);
  at_ += n;
  return bytes;
}

void RunMachine(machine::Machine& m, int ms) {
  constexpr int kFrameMs = 20;
  // Time is rounded up to whole frames: 50 ms runs three steps, 60 ms in all.
  for (int done = 0; done < ms; done += kFrameMs) {
    m.clock().AdvanceMs(kFrameMs);
    m.Service();
  }
}

}  // namespace zovi::fuzz
