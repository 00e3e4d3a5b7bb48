#pragma once
// What the fuzz harnesses share: the entry point libFuzzer calls, a check that fails the run
// the way a sanitizer does, a reader taking an input apart, and machine time passing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace zovi::fuzz {

// A broken property of the code under test: says which on stderr and aborts, so that
// libFuzzer keeps the input as a crash and a replay fails.
void Require(bool holds, const char* what);

// Takes an input apart from the front; past its end every read gives zeros or nothing.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte();
  uint16_t Word();  // little-endian
  // The next `n` bytes, or as many as are left.
  std::string Take(size_t n);
  std::string Rest() { return Take(size_ - at_); }
  bool AtEnd() const { return at_ == size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Lets `ms` milliseconds of machine time pass in the steps of a display frame, servicing the
// machine after each, as the program's main loop does: driver ticks and sound rendering.
void RunMachine(machine::Machine& m, int ms);

}  // namespace zovi::fuzz
