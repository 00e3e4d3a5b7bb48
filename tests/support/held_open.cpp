/*
 * Measures the CPU time the process uses while a modal loop is kept waiting. Once attached, the
 * object moves through three states in TakeInput: waiting for shown_, timing, and finished when
 * share_ is no longer negative. It only acts when TakeInput is called, so the hold can outlast the
 * requested length.
 */
#include "support/held_open.h"

#include <ctime>

namespace zovi::testing {

namespace {
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
}  // namespace

HeldOpen::HeldOpen(machine::Machine& m, std::function<bool()> shown, std::function<void()> begin,
                   std::function<void()> end, double seconds)
    : m_(m),
      shown_(std::move(shown)),
      begin_(std::move(begin)),
      end_(std::move(end)),
      length_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(seconds))) {
  m_.Attach(this);
}

HeldOpen::~HeldOpen() {
  m_.Detach(this);
}

void HeldOpen::TakeInput() {
  if (share_ >= 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (!started_) {
    if (!shown_()) return;
    started_ = true;
    startWall_ = now;
    startCpu_ = ProcessCpuSeconds();
    begin_();
    return;
  }
  if (now - startWall_ < length_) return;
  const double wall = std::chrono::duration<double>(now - startWall_).count();
  // Divides by the wall time really elapsed, not by length_, so a late call doesn't distort the
  // share.
  share_ = (ProcessCpuSeconds() - startCpu_) / wall;
  end_();
}

double HeldOpen::Bound() {
#if defined(__SANITIZE_ADDRESS__)
  return 0.25;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return 0.25;
#else
  return 0.05;
#endif
#else
  return 0.05;
#endif
}

}  // namespace zovi::testing
