#pragma once
// A piece of the machine that takes part in Service(). Service runs each step for every
// participant before the next step, in this order, as an interrupt would fire between two
// instructions: input, due timer ticks, audio rendering, video frames.
#include <cstdint>
#include <limits>

namespace zovi::machine {

class Serviced {
 public:
  virtual ~Serviced() = default;
  virtual void TakeInput() {}
  virtual void RunDue(uint64_t /*now*/) {}
  virtual void Render(uint64_t /*now*/) {}
  virtual void Present(uint64_t /*now*/) {}
  // The next machine time at which this participant has work; a live idle loop sleeps
  // until the earliest of them.
  virtual uint64_t NextDue() const { return std::numeric_limits<uint64_t>::max(); }
};

}  // namespace zovi::machine
