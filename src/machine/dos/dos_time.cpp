// The time of day: 2Ch.
#include <ctime>

#include "machine/dos/dos.h"
#include "machine/machine.h"

namespace zovi::machine::dos {

namespace {

constexpr uint64_t kHundredthsPerDay = 24ull * 60 * 60 * 100;

// The timespec gives whole seconds and nanoseconds; 10,000,000 ns make one hundredth.
uint64_t HostHundredths() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return (uint64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 100 +
         uint64_t(now.tv_nsec / 10'000'000);
}

}  // namespace

void Dos::GetTime(Regs& r) {
  const Clock& clock = machine_.clock();
  // Multiplying before dividing keeps the hundredths of the sample clock.
  uint64_t t =
      clock.mode() == Clock::Mode::Wall ? HostHundredths() : clock.Now() * 100 / kSampleRate;
  // A sample clock that has run past midnight wraps to 0.
  t %= kHundredthsPerDay;
  // 13:05:09.25 is t = 4710925, which splits into 13, 5, 9 and 25.
  r.set_ch(uint8_t(t / 360000));
  r.set_cl(uint8_t(t / 6000 % 60));
  r.set_dh(uint8_t(t / 100 % 60));
  r.set_dl(uint8_t(t % 100));
  Succeed(r);
}

}  // namespace zovi::machine::dos
