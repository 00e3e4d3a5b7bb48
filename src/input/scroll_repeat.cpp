#include "input/scroll_repeat.h"

#include "browser/list_view.h"
#include "platform/dos.h"
#include "program/program.h"

namespace zovi::input {
namespace {

constexpr uint32_t kFirstDelay = 40;  // hundredths: 400 ms before the first repeat
constexpr uint32_t kInterval = 10;    // then ten rows a second
constexpr uint32_t kHundredthsPerDay = 24u * 60 * 60 * 100;

uint32_t Now(program::Program& prog) {
  platform::DosTime t = platform::DosGetTime(prog.platform);
  return ((t.hour * 60u + t.minute) * 60u + t.second) * 100u + t.hundredths;
}

// Hundredths from `since` to `now`, across midnight too.
uint32_t Elapsed(uint32_t since, uint32_t now) {
  return (now + kHundredthsPerDay - since) % kHundredthsPerDay;
}

void Step(program::Program& prog, ScrollBar bar) {
  if (bar == ScrollBar::Down) {
    browser::CursorDown(prog);
  } else {
    browser::CursorUp(prog);
  }
}

}  // namespace

ScrollBar ScrollBarAt(int16_t y) {
  if (y >= 368 && y <= 384) return ScrollBar::Down;
  if (y >= 256 && y <= 272) return ScrollBar::Up;
  return ScrollBar::None;
}

void PressScrollBar(program::Program& prog, ScrollBar bar) {
  Step(prog, bar);
  prog.scrollRepeat = ScrollRepeat{bar, Now(prog), false};
}

void HoldScrollBar(program::Program& prog, int16_t y) {
  ScrollRepeat& r = prog.scrollRepeat;
  if (r.bar == ScrollBar::None || ScrollBarAt(y) != r.bar) return;
  uint32_t now = Now(prog);
  uint32_t wait = r.repeating ? kInterval : kFirstDelay;
  uint32_t late = Elapsed(r.lastStep, now);
  if (late < wait) return;
  Step(prog, r.bar);
  // A step counts from when it was due, so the pace holds with passes of any length; after a
  // long pass (a song loading) it starts afresh rather than catching up in a burst.
  late -= wait;
  r.lastStep = late < kInterval ? (now + kHundredthsPerDay - late) % kHundredthsPerDay : now;
  r.repeating = true;
}

void ReleaseScrollBar(program::Program& prog) {
  prog.scrollRepeat = ScrollRepeat{};
}

}  // namespace zovi::input
