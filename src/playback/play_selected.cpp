// Starting the song at the list cursor: the song now playing is ended first (faded out
// when the user asked for it, else stopped at once), so the new one starts clean.
//
// Still to come with the song loader: the keyboard display and status panel passes, the
// "Now loading..." line, the load of the MDX file and its PDX samples, and what follows a
// load (start, device assignment, title, device lines, PDX name).
#include "playback/play_selected.h"

#include "app/run_flags.h"
#include "playback/control_block.h"
#include "playback/controls.h"
#include "playback/play_state.h"

namespace zovi::playback {
namespace {

// A fade is waited for until the song is quiet enough for the next one to take over.
constexpr int kFadeQuietAttenuation = 40;

bool SongEnded(const app::Program& prog) {
  return (prog.runFlags & app::RF_SONG_ENDED) != 0;
}

void EndCurrentSong(app::Program& prog) {
  if ((prog.runFlags & app::RF_FADE_END) && !SongEnded(prog)) {
    FadeOut(prog);
    // The driver fades from its own interrupt; the play-state poll notices a song that
    // comes to its end meanwhile.
    while (StepVolume(prog, 0) <= kFadeQuietAttenuation && !SongEnded(prog)) PollPlayState(prog);
    return;  // the load replaces the fading song: no stop
  }
  StopSong(prog);
}

}  // namespace

void PlaySelected(app::Program& prog) {
  SetCbWord(prog, kCbMasterDetune, 0);
  EndCurrentSong(prog);
  SetCbFlags(prog, CB_DISPLAY_ON | CB_REDRAW);
}

}  // namespace zovi::playback
