#include "host/key_tracker.h"

#include "host/key_map.h"

namespace zovi::host {

void KeyTracker::HostDown(SDL_Scancode code, bool repeat) {
  std::optional<uint8_t> key = Pc98KeyFor(code, pageUpRollsUp_);
  if (!key) return;
  if (IsLockKey(*key)) {
    if (!repeat) sink_(*key, true);
    return;
  }
  if (repeat) {
    if (hostDown_[code] && !IsNonRepeating(*key)) sink_(*key, true);
    return;
  }
  if (hostDown_[code]) return;  // a second press without a release: ignore
  hostDown_[code] = true;
  // A modifier held by two host keys is made once; any other key is pressed again.
  if (holders_[*key]++ == 0 || !IsNonRepeating(*key)) sink_(*key, true);
}

void KeyTracker::HostUp(SDL_Scancode code) {
  std::optional<uint8_t> key = Pc98KeyFor(code, pageUpRollsUp_);
  if (!key || IsLockKey(*key) || !hostDown_[code]) return;
  hostDown_[code] = false;
  if (--holders_[*key] == 0) sink_(*key, false);
}

void KeyTracker::ReleaseAll() {
  hostDown_.fill(false);
  for (size_t key = 0; key < holders_.size(); ++key) {
    if (holders_[key] == 0) continue;
    holders_[key] = 0;
    sink_(uint8_t(key), false);
  }
}

}  // namespace zovi::host
