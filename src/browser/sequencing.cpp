// Choosing the song to play from the list instead of the cursor keys and RETURN.
#include "browser/sequencing.h"

#include "browser/file_list.h"
#include "browser/list_view.h"
#include "browser/random.h"
#include "playback/play_selected.h"
#include "program/program.h"

namespace zovi::browser {
namespace {

constexpr int kRandomCandidates = 24;
constexpr int kRandomDraws = 101;

bool IsSong(const FileList& list, int i) {
  return i < list.count && (list.entries[i].flags & DE_DIR) == 0;
}

// The rest of the first shown row, the next two rows and the first entry of the fourth:
// never the first shown entry itself, and never beyond the shown rows.
int DrawCandidate(program::Program& prog) {
  const int v = Random(prog);
  const int r = v * kRandomCandidates / 32768;
  return prog.fileList.top * kEntriesPerRow + 1 + r;
}

}  // namespace

void PlayPrevious(program::Program& prog) {
  CursorLeft(prog);
  if (IsSong(prog.fileList, prog.fileList.cursor)) playback::PlaySelected(prog);
}

void PlayNext(program::Program& prog) {
  CursorRight(prog);
  if (IsSong(prog.fileList, prog.fileList.cursor)) playback::PlaySelected(prog);
}

void PlayFollowing(program::Program& prog) {
  const FileList& list = prog.fileList;
  int song = -1;
  for (int i = list.cursor + 1; i < list.count && song < 0; ++i)
    if (IsSong(list, i)) song = i;
  for (int i = 0; i <= list.cursor && song < 0; ++i)
    if (IsSong(list, i)) song = i;
  if (song < 0) return;
  CursorTo(prog, song);
  playback::PlaySelected(prog);
}

void PlayRandom(program::Program& prog) {
  int i = 0;
  for (int draw = 0; draw < kRandomDraws; ++draw) {
    i = DrawCandidate(prog);
    if (IsSong(prog.fileList, i)) break;
  }
  if (!IsSong(prog.fileList, i)) return;
  prog.fileList.cursor = static_cast<int16_t>(i);
  DrawListCursor(prog);
  playback::PlaySelected(prog);
}

}  // namespace zovi::browser
