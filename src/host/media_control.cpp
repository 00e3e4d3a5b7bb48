/*
 * Carries out media actions by pressing keys into the machine's keyboard, chosen from the driver's
 * status word at that moment. Do picks the key, Press puts it in, and TakeInput lets SHIFT up
 * later, once the object is attached to the machine. They share shiftHeld_: while it is set, SHIFT
 * is down and its release is still owed.
 */
#include "host/media_control.h"

#include "machine/bios/key_tables.h"
#include "machine/bios/keyboard.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver.h"

namespace zovi::host {
namespace {

constexpr uint8_t kKeyF2 = machine::kKeyF1 + 1;
constexpr uint8_t kKeyF6 = machine::kKeyF1 + 5;
constexpr uint8_t kKeyF7 = machine::kKeyF1 + 6;
constexpr uint8_t kKeyF8 = machine::kKeyF1 + 7;

}  // namespace

MediaControl::MediaControl(machine::Machine& m) : machine_(m) {
  m.Attach(this);
}

MediaControl::~MediaControl() {
  // SHIFT goes up before the detach: TakeInput will not come again to do it.
  ReleaseShift();
  machine_.Detach(this);
}

void MediaControl::Do(MediaAction action) {
  const uint16_t status = machine_.driver().StatusWord();
  const bool playing = status == machine::mxdrv::kStatusPlaying;
  const bool paused = status == machine::mxdrv::kStatusPaused;
  // Resolved first, so a paused song gives Play and with it f･8.
  if (action == MediaAction::PlayPause) action = playing ? MediaAction::Pause : MediaAction::Play;
  switch (action) {
    case MediaAction::Play:
      if (!playing) Press(paused ? kKeyF8 : uint8_t(machine::kKeyReturn), false);
      return;
    case MediaAction::Pause:
      if (playing) Press(kKeyF7, false);
      return;
    case MediaAction::Stop:
      return Press(kKeyF6, false);
    case MediaAction::Next:
      return Press(kKeyF2, true);
    case MediaAction::Previous:
      return Press(machine::kKeyF1, true);
    case MediaAction::Quit:
      return Press(machine::kKeyEsc, false);
    case MediaAction::PlayPause:
      return;
  }
}

void MediaControl::Press(uint8_t key, bool shift) {
  // A SHIFT left from Next or Previous would otherwise change the meaning of this key.
  ReleaseShift();
  machine::Keyboard& kb = machine_.keyboard();
  if (shift) {
    kb.KeyDown(machine::kKeyShift);
    shiftHeld_ = true;
    shiftSince_ = machine_.clock().Now();
  }
  kb.KeyDown(key);
  kb.KeyUp(key);
}

void MediaControl::TakeInput() {
  if (!shiftHeld_) return;
  // The time limit frees SHIFT even if the key is never read.
  if (machine_.keyboard().HasWaitingKey() &&
      machine_.clock().Now() < shiftSince_ + machine::MsToSamples(kShiftHoldMs))
    return;
  ReleaseShift();
}

void MediaControl::ReleaseShift() {
  if (!shiftHeld_) return;
  machine_.keyboard().KeyUp(machine::kKeyShift);
  shiftHeld_ = false;
}

}  // namespace zovi::host
