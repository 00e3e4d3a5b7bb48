#pragma once
// Turns host key events into PC-98 key makes and breaks, with the rules of the PC-98
// keyboard: several host keys may hold one PC-98 key (both Shift keys, End and F12), which
// goes up only when the last of them does; CAPS and KANA are mechanical locks, so each host
// press is one make (the keyboard BIOS toggles the lock on it) and host releases and repeats
// are dropped; the host's auto-repeat repeats ordinary keys only; losing the window's focus
// releases every held key (the locks stay as they are).
#include <SDL2/SDL_scancode.h>

#include <array>
#include <cstdint>
#include <functional>

namespace zovi::host {

class KeyTracker {
 public:
  // Receives each PC-98 key number going down (make) or up (break).
  using Sink = std::function<void(uint8_t key, bool down)>;

  explicit KeyTracker(Sink sink, bool pageUpRollsUp = false)
      : sink_(std::move(sink)), pageUpRollsUp_(pageUpRollsUp) {}

  void HostDown(SDL_Scancode code, bool repeat);
  void HostUp(SDL_Scancode code);
  void ReleaseAll();

 private:
  Sink sink_;
  bool pageUpRollsUp_;
  std::array<uint8_t, 128> holders_{};              // host keys holding each PC-98 key
  std::array<bool, SDL_NUM_SCANCODES> hostDown_{};  // so a stray release is ignored
};

}  // namespace zovi::host
