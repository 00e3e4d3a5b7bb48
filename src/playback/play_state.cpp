/*
 * Compares the driver's status and end state with RF_SONG_ENDED to find what changed. The flag
 * makes the stop and the control block reset happen once per ending; later passes only acknowledge
 * it, until a paused or playing status clears the flag.
 */
#include "playback/play_state.h"

#include "display/keyboard_display.h"
#include "platform/driver.h"
#include "playback/control_block.h"
#include "program/run_flags.h"

namespace zovi::playback {

namespace {

constexpr uint16_t kNotPlaying = 0x4000;
constexpr uint16_t kPaused = 0x2000;

// 4000h alone is stopped, 4000h with 2000h is paused, and without 4000h the song plays whatever
// 2000h says.
bool IsStopped(uint16_t s) {
  return (s & kNotPlaying) && !(s & kPaused);
}
bool IsPaused(uint16_t s) {
  return (s & kNotPlaying) && (s & kPaused);
}
bool IsPlaying(uint16_t s) {
  return !(s & kNotPlaying);
}

void StopEndedSong(program::Program& p) {
  platform::DriverStop(p.platform);
  SetCbWord(p, kCbBaseSpeed, 0);
  SetCbByte(p, kCbAttenuation, 0);
  SetCbWord(p, kCbMasterDetune, 0);
  SetCbFlags(p, CB_DISPLAY_ON | CB_REDRAW);
  display::KeyboardPass(p);
}

}  // namespace

const char* PollPlayState(program::Program& p) {
  const char* text = nullptr;
  uint16_t s = platform::DriverGetStatus(p.platform);
  bool ended = IsStopped(s) || platform::DriverGetEndState(p.platform) != 0;
  if (ended && !(p.runFlags & program::RF_SONG_ENDED)) {
    StopEndedSong(p);
    text = kTextErased;
  }
  if (ended) {
    platform::DriverEndNotice(p.platform);
    p.runFlags |= program::RF_SONG_ENDED;
  }
  // The status is read afresh, since the stop above may have changed it; a paused or playing
  // result overrides the erased text.
  if (IsPaused(platform::DriverGetStatus(p.platform))) {
    text = kTextStopped;
    p.runFlags &= ~program::RF_SONG_ENDED;
  }
  if (IsPlaying(platform::DriverGetStatus(p.platform))) {
    text = kTextPlaying;
    p.runFlags &= ~program::RF_SONG_ENDED;
  }
  return text;
}

}  // namespace zovi::playback
