#pragma once
// What a media player is asked from outside (the desktop's media player interface, the
// keyboard's media keys), done as the keys that do it, pressed into the keyboard BIOS as the
// window presses them, so the program reacts exactly as to those keys:
//
//   action      key
//   Pause       f･7 while a song plays
//   Play        f･8 while a song is paused, RETURN (the song at the cursor) while none plays
//   PlayPause   Pause while a song plays, else Play
//   Stop        f･6
//   Next        SHIFT+f･2 (f･12): the next entry, played when it is a song
//   Previous    SHIFT+f･1 (f･11): the entry before, played when it is a song
//   Quit        ESC
//
// Whether a song plays is read from the driver's status. The program reads SHIFT from the
// shift byte while it handles the key, so SHIFT stays down until the key has left the buffer
// (kShiftHoldMs at most).
#include <cstdint>

#include "machine/serviced.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

enum class MediaAction { Play, Pause, PlayPause, Stop, Next, Previous, Quit };

class MediaControl : public machine::Serviced {
 public:
  static constexpr uint64_t kShiftHoldMs = 1000;

  // Attaches to the machine until destroyed.
  explicit MediaControl(machine::Machine& m);
  ~MediaControl() override;
  MediaControl(const MediaControl&) = delete;
  MediaControl& operator=(const MediaControl&) = delete;

  void Do(MediaAction action);
  void TakeInput() override;

 private:
  void Press(uint8_t key, bool shift);
  void ReleaseShift();

  machine::Machine& machine_;
  bool shiftHeld_ = false;
  uint64_t shiftSince_ = 0;
};

}  // namespace zovi::host
