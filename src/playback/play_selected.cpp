// Starting the song at the list cursor: the song now playing is ended first (faded out when
// the user asked for it, else stopped at once), the new one is loaded with its samples, and
// on success it plays with its recorded device assignment.
#include "playback/play_selected.h"

#include <cstring>

#include "devices/device_lines.h"
#include "devices/device_table.h"
#include "display/keyboard_display.h"
#include "display/status.h"
#include "display/title.h"
#include "platform/console.h"
#include "platform/idle.h"
#include "playback/control_block.h"
#include "playback/controls.h"
#include "playback/devices_refresh.h"
#include "playback/song_loader.h"
#include "program/run_flags.h"

namespace zovi::playback {
namespace {

// A fade is waited for until the song is quiet enough for the next one to take over.
constexpr int kFadeQuietAttenuation = 40;
constexpr uint16_t kLoadingAttr = 0x104;  // red, blinking
constexpr int kStateColumn = 50, kStateRow = 11;

bool SongEnded(const program::Program& prog) {
  return (prog.runFlags & program::RF_SONG_ENDED) != 0;
}

void EndCurrentSong(program::Program& prog) {
  if ((prog.runFlags & program::RF_FADE_END) && !SongEnded(prog)) {
    FadeOut(prog);
    // The driver fades from its own interrupt; the status refresh notices a song that comes
    // to its end meanwhile. No stop follows: the load replaces the fading song.
    while (StepVolume(prog, 0) <= kFadeQuietAttenuation && !SongEnded(prog)) {
      display::KeyboardPass(prog);
      display::UpdateStatus(prog);
      platform::BusyWait(prog.platform);
    }
    return;
  }
  StopSong(prog);
}

void RequestKeyboardRedraw(program::Program& prog) {
  SetCbFlags(prog, CB_DISPLAY_ON | CB_REDRAW);
  display::KeyboardPass(prog);
  SetCbFlags(prog, CB_DISPLAY_ON | CB_REDRAW);
}

void ShowLoadError(program::Program& prog) {
  platform::ConGotoXY(prog.platform, kStateColumn, kStateRow);
  platform::ConPuts(prog.platform, "Error...      ");
  platform::ConWindow(prog.platform, 50, 13, 80, 15);
  platform::ConNormalAttr(prog.platform);
  platform::ConClear(prog.platform);
  StopSong(prog);
  prog.runFlags |= program::RF_SONG_ENDED;
  platform::ConPuts(prog.platform, LoadErrorText(prog.loadResult));
  display::HoldLoadError(prog);
}

}  // namespace

void PlaySelected(program::Program& prog) {
  SetCbWord(prog, kCbMasterDetune, 0);
  EndCurrentSong(prog);
  RequestKeyboardRedraw(prog);
  display::UpdateStatus(prog);

  platform::ConWindow(prog.platform, 1, 1, 80, 24);
  platform::ConNormalAttr(prog.platform);
  platform::ConSetAttr(prog.platform, kLoadingAttr);
  platform::ConGotoXY(prog.platform, kStateColumn, kStateRow);
  platform::ConPuts(prog.platform, "Now loading...");

  prog.titleHoldsLoadError = false;  // a new load: the last one's reason has had its time
  const program::DirEntry& entry = prog.fileList.entries[prog.fileList.cursor];
  std::memcpy(prog.songFileName, entry.name, sizeof prog.songFileName);
  prog.songFileName[sizeof prog.songFileName - 1] = 0;
  LoadSong(prog);

  if (prog.loadResult == 0) {
    prog.runFlags &= ~program::RF_SONG_ENDED;
    RestartSong(prog);
    devices::LookupSongDevices(prog);
    RefreshDevices(prog);
    display::ShowTitle(prog);
  } else {
    ShowLoadError(prog);
  }
  devices::DrawDeviceLines(prog);
  display::ShowPdxName(prog);
}

}  // namespace zovi::playback
