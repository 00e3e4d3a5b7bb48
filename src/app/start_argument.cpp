/*
 * Sorts a start argument into folder or song, and plays the song in a later call. StartArgument
 * goes by the path's form first, asks DOS only when that settles nothing, and changes directory at
 * once, while a song's name waits in prog.startSong. PlayStartSong looks that name up in
 * prog.fileList, so the directory must be scanned in between.
 */
#include "app/start_argument.h"

#include <cstring>

#include "app/options.h"
#include "app/usage.h"
#include "browser/list_view.h"
#include "platform/dos.h"
#include "platform/sjis.h"
#include "playback/play_selected.h"

namespace zovi::app {
namespace {

constexpr size_t kPathBytes = 128;

// The length of the folder part of a DOS path: up to its last separator or its drive
// colon (a trail byte 5Ch of a double-byte character is no separator).
size_t FolderLength(const char* text) {
  // "B:\MDX\SONG.MDX" gives 7, "A:" gives 2 and "SONG.MDX" gives 0.
  size_t folder = 0;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    uint8_t c = uint8_t(text[i]);
    if (platform::SjisLead(c) && text[i + 1] != '\0') {
      ++i;
    } else if (c == '\\' || c == '/' || (c == ':' && i == 1)) {
      folder = i + 1;
    }
  }
  return folder;
}

// The name needs something before the extension: ".MDX" alone is no song.
bool EndsSong(const char* name) {
  size_t n = std::strlen(name);
  return n > 4 && std::strcmp(name + n - 4, ".MDX") == 0;
}

}  // namespace

void StartArgument(program::Program& prog, const char* text) {
  size_t length = std::strlen(text);
  if (prog.startArgument || length == 0 || length >= kPathBytes || std::strpbrk(text, "*?"))
    ShowUsage(prog);
  prog.startArgument = true;
  size_t folder = FolderLength(text);
  if (folder == length) {  // "A:", "\", "A:\MDX\": a folder by its form
    ChangeDirectoryOption(prog, text);
    return;
  }
  platform::DosFindRecord found;
  if (platform::DosFindFirst(prog.platform, text, platform::DA_DIRECTORY, found) != 0)
    ShowUsage(prog);
  if (found.attrib & platform::DA_DIRECTORY) {
    ChangeDirectoryOption(prog, text);
    return;
  }
  if (!EndsSong(found.name)) ShowUsage(prog);
  // The search above had to come first, since a relative path no longer fits once the directory
  // changes.
  if (folder > 0) {
    char path[kPathBytes] = {};
    std::memcpy(path, text, folder);
    ChangeDirectoryOption(prog, path);
  }
  static_assert(sizeof prog.startSong == sizeof found.name);
  // The name as DOS reports it, not as typed, because PlayStartSong compares it exactly with the
  // list's entries.
  std::memcpy(prog.startSong, found.name, sizeof prog.startSong);
  prog.startSong[sizeof prog.startSong - 1] = '\0';
}

void PlayStartSong(program::Program& prog) {
  if (prog.startSong[0] == '\0') return;
  const program::FileList& list = prog.fileList;
  for (int i = 0; i < list.count; ++i) {
    if (!(list.entries[i].flags & program::DE_DIR) &&
        std::strcmp(list.entries[i].name, prog.startSong) == 0) {
      browser::CursorTo(prog, i);
      playback::PlaySelected(prog);
      return;
    }
  }
}

}  // namespace zovi::app
