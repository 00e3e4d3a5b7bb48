/*
 * Converts mouse cells to dots and keeps button states in which a short click lasts long enough to
 * be seen. Press sets the earliest release time, Release only marks the wish, and Update, which
 * must be called as machine time advances, carries it out.
 */
#include "host/tty/mouse_input.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "host/tty/cell.h"
#include "machine/clock.h"

namespace zovi::host::tty {
namespace {

constexpr int kDotsWide = 640, kDotsHigh = 400, kCellWidth = 8;

}  // namespace

Dot DotOfCell(int col, int row, int rows) {
  int height = kDotsHigh / std::max(rows, 1);
  int x = std::clamp(col, 0, kColumns - 1) * kCellWidth + kCellWidth / 2;
  // Row 24 of 25 gives 24 * 16 + 8 = 392.
  int y = std::clamp(row, 0, std::max(rows, 1) - 1) * height + height / 2;
  return {std::min(x, kDotsWide - 1), std::min(y, kDotsHigh - 1)};
}

void MouseButtons::Press(Button b, uint64_t now) {
  State& s = state_[int(b)];
  if (!s.down) changed_ = true;
  s.down = true;
  // Pressing again cancels a held-back release, so the button stays down and no change is
  // reported.
  s.releasePending = false;
  s.releaseAt = now + kMinHoldMs * machine::kSampleRate / 1000;
}

void MouseButtons::Release(Button b, uint64_t now) {
  State& s = state_[int(b)];
  if (!s.down) return;
  s.releasePending = true;
  // If the minimum hold has already passed, the release takes effect at once.
  Update(now);
}

void MouseButtons::Update(uint64_t now) {
  for (State& s : state_) {
    if (!s.releasePending || now < s.releaseAt) continue;
    s.down = s.releasePending = false;
    changed_ = true;
  }
}

bool MouseButtons::TakeChanged() {
  return std::exchange(changed_, false);
}

uint64_t MouseButtons::NextDue() const {
  uint64_t due = std::numeric_limits<uint64_t>::max();
  for (const State& s : state_)
    if (s.releasePending) due = std::min(due, s.releaseAt);
  return due;
}

}  // namespace zovi::host::tty
