#pragma once
// What the window's and the terminal's title say: "zovi - TITLE (FILE.MDX)" while a song is
// playing or paused, "zovi" otherwise. TITLE is the driver's title of the song up to its
// first line end, FILE.MDX the DOS name of the last .MDX file the program opened; both come
// from Shift-JIS through the character generator's Unicode mapping, as the screen shows
// them, with control characters left out (a title is file data: it must not reach the
// terminal as an escape sequence) and tabs as spaces.
#include <string>

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

class NowPlaying {
 public:
  // Listens to the files DOS opens until destroyed.
  explicit NowPlaying(machine::Machine& m);
  ~NowPlaying();
  NowPlaying(const NowPlaying&) = delete;
  NowPlaying& operator=(const NowPlaying&) = delete;

  std::string Title() const;

 private:
  machine::Machine& machine_;
  std::string songFile_;  // UTF-8
};

// Shift-JIS text as UTF-8 through the character generator, controls left out, tabs as
// spaces.
std::string PrintableUtf8(machine::Machine& m, const std::string& sjis);

}  // namespace zovi::host
