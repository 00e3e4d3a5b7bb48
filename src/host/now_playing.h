#pragma once
// What the window's and the terminal's title say: "zovi - TITLE (FILE.MDX)" while a song is
// playing or paused, "zovi" otherwise. TITLE is the first line of the driver's title of the
// song, FILE.MDX the DOS name of the last .MDX file the program opened; both are printable
// UTF-8 made by the character generator's title rule (machine/chargen/title_line.h), so a
// title, which is file data, never reaches the terminal as an escape sequence.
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

}  // namespace zovi::host
