/*
 * Polls instead of waiting for input: a pass samples the shift byte, the mouse and the keys, then
 * brings the status, the song's end, the devices and the titles up to date. MainLoopState and prog
 * carry what one pass leaves for the next, so that key and button changes act once and not on
 * every pass. A -1 from KeyDispatch leaves the pass before its status and display work, and
 * MainLoop then returns to its caller.
 */
#include "app/main_loop.h"

#include <cstring>

#include "app/fkey_labels.h"
#include "browser/navigation.h"
#include "browser/sequencing.h"
#include "devices/device_lines.h"
#include "display/keyboard_display.h"
#include "display/status.h"
#include "display/title.h"
#include "input/key_dispatch.h"
#include "input/mouse_dispatch.h"
#include "input/scroll_repeat.h"
#include "platform/console.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/idle.h"
#include "platform/mouse.h"
#include "platform/mxr.h"
#include "platform/program_data.h"
#include "playback/control_block.h"
#include "playback/controls.h"
#include "playback/devices_refresh.h"
#include "program/data_segment.h"
#include "program/preferences.h"
#include "program/run_flags.h"

namespace zovi::app {

namespace {

constexpr platform::FarPtr kShiftByte{0x0000, 0x053A};
constexpr uint8_t kShiftBit = 0x01, kGrphBit = 0x08;
constexpr int16_t kFastForwardSpeed = 50;
constexpr int kStopAttenuation = 120;

// Acts only when GRPH changes: a press saves the base speed and sets 50, the release puts the
// saved speed back. Nothing is saved while the key stays down, since that would store 50 as the
// speed to return to.
void FastForward(program::Program& prog, MainLoopState& s, uint8_t shift) {
  bool grph = shift & kGrphBit;
  if (!s.fastForward && grph) {
    s.savedBaseSpeed = static_cast<int16_t>(playback::StepBaseSpeed(prog, 0));
    playback::SetCbWord(prog, playback::kCbBaseSpeed, kFastForwardSpeed);
    s.fastForward = true;
  } else if (s.fastForward && !grph) {
    playback::SetCbWord(prog, playback::kCbBaseSpeed, s.savedBaseSpeed);
    s.fastForward = false;
  }
}

// Writes the ten labels only when SHIFT changes. As normalLabels starts false, the first pass
// writes the normal set if SHIFT is up; if it is held, nothing is written and the SHIFT set from
// DrawFirstScreen stays.
void LabelSwap(program::Program& prog, MainLoopState& s, uint8_t shift) {
  bool held = shift & kShiftBit;
  if (!held && !s.normalLabels) {
    WriteFkeyLabels(prog, LabelSet::Normal);
    s.normalLabels = true;
  } else if (held && s.normalLabels) {
    WriteFkeyLabels(prog, LabelSet::Shift);
    s.normalLabels = false;
  }
}

void Mouse(program::Program& prog) {
  platform::MouseSample m = platform::MouseRead(prog.platform);
  if (!m.left) {
    prog.runFlags &= ~program::RF_MOUSE_HELD;
    input::ReleaseScrollBar(prog);
  } else if (!(prog.runFlags & program::RF_MOUSE_HELD)) {
    // RF_MOUSE_HELD separates the first pass of a press, which is a click, from the later ones,
    // which only feed the scroll bar.
    prog.runFlags |= program::RF_MOUSE_HELD;
    input::ClickDispatch(prog, m.x, m.y);
  } else {
    input::HoldScrollBar(prog, m.y);
  }
  // Waits for the release first, so that one press goes up one directory only; the whole loop
  // stands still meanwhile.
  if (m.right) {
    while (platform::MouseRead(prog.platform).right) platform::BusyWait(prog.platform);
    browser::GoToParent(prog);
  }
}

void WatchMxrDevices(program::Program& prog) {
  platform::MxrIdle(prog.platform);
  platform::FarPtr buffer = platform::ProgramData(prog.platform, program::kDsPartDevices);
  uint8_t now[8];
  platform::PeekBlock(prog.platform, platform::DriverGetPartDevices(prog.platform, buffer), now,
                      sizeof now);
  if (std::memcmp(now, prog.seenPartDevices.data(), sizeof now) != 0) {
    playback::RefreshDevices(prog);
    devices::DrawDeviceLines(prog);
  }
  // Asked again instead of copying now, so that device bytes that changed during the refresh count
  // as seen and do not cause another redraw.
  platform::FarPtr seen = platform::DriverGetPartDevices(prog.platform, buffer);
  platform::PeekBlock(prog.platform, seen, prog.seenPartDevices.data(),
                      prog.seenPartDevices.size());
}

// Whether the song is at its end by itself (not stopped by the user), for ZOVI_AFTER_END
// next and random. Asked only with one of them, before the status poll takes the end in.
bool ReachedEnd(program::Program& prog) {
  return prog.afterEnd != program::AE_STOP && platform::DriverGetEndState(prog.platform) != 0;
}

// Goes on as f12 or f19 would.
void GoOnAfterEnd(program::Program& prog) {
  if (prog.afterEnd == program::AE_NEXT) {
    prog.pdxLoadMode = 0;
    browser::PlayFollowing(prog);
  } else {
    browser::PlayRandom(prog);
  }
}

}  // namespace

bool MainLoopPass(program::Program& prog, MainLoopState& s) {
  uint8_t shift = platform::PeekByte(prog.platform, kShiftByte);
  FastForward(prog, s, shift);
  LabelSwap(prog, s, shift);
  if (prog.runFlags & program::RF_MOUSE) Mouse(prog);
  if (input::KeyDispatch(prog) == -1) return false;
  bool reachedEnd = ReachedEnd(prog);
  display::UpdateStatus(prog);
  // A step of 0 serves to read the attenuation without moving it; from 120 on the song is stopped.
  if (playback::StepVolume(prog, 0) >= kStopAttenuation) playback::StopSong(prog);
  if (!(prog.runFlags & program::RF_SONG_ENDED)) {
    display::KeyboardPass(prog);
  } else if (prog.envFlags & program::EF_REPEAT) {
    playback::RestartSong(prog);
  } else if (reachedEnd) {
    GoOnAfterEnd(prog);
  }
  if (prog.envFlags & program::EF_MXR_RESIDENT) WatchMxrDevices(prog);
  display::ShowTitle(prog);
  platform::ConWindow(prog.platform, 1, 1, 80, 24);
  display::ShowPdxName(prog);
  platform::ConWindow(prog.platform, 1, 1, 80, 24);
  return true;
}

void MainLoop(program::Program& prog) {
  MainLoopState state;
  while (MainLoopPass(prog, state)) platform::IdleWait(prog.platform);
}

}  // namespace zovi::app
