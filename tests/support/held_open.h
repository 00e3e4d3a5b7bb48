#pragma once
// A modal loop held open for a stretch of wall time, to see that a program waiting for the
// user gives the processor up: once `shown` holds, `begin` is done and the process's CPU
// time is counted for `seconds` of wall time; then `end` is done (it lets the loop end).
#include <chrono>
#include <functional>

#include "machine/machine.h"
#include "machine/serviced.h"

namespace zovi::testing {

class HeldOpen : public machine::Serviced {
 public:
  HeldOpen(machine::Machine& m, std::function<bool()> shown, std::function<void()> begin,
           std::function<void()> end, double seconds = 10.0);
  ~HeldOpen() override;
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

  void TakeInput() override;
  // CPU seconds used a second of wall time while it was held; -1 until the time is up.
  double CpuShare() const { return share_; }

  // A share a waiting program stays below, with a margin for the build's checks: plain
  // builds keep under 5% of a core, sanitizer builds are several times slower at anything.
  static double Bound();

 private:
  machine::Machine& m_;
  std::function<bool()> shown_;
  std::function<void()> begin_, end_;
  std::chrono::steady_clock::duration length_;
  bool started_ = false;
  std::chrono::steady_clock::time_point startWall_;
  double startCpu_ = 0;
  double share_ = -1;
};

}  // namespace zovi::testing
