#pragma once
// The song playing as the host shows it: in the window's and the terminal's title, and to
// the desktop's media player interface (mpris/).
//
// The title reads "zovi - TITLE (FILE.MDX) 1:23 / 2:45" while a song is playing, with
// " paused" behind it while it is paused, and "zovi" otherwise. TITLE is the first line of
// the driver's title of the song, FILE.MDX the DOS name of the last .MDX file the program
// opened; both are printable UTF-8 made by the character generator's title rule
// (machine/chargen/title_line.h), so a title, which is file data, never reaches the terminal
// as an escape sequence. The time is the song time the driver played (its pauses left out)
// and the song's length from the sequencer's dry run (machine/mxdrv/song_length.h), run once
// a song; a song that goes on past an hour shows the time played alone.
//
// A song whose PDX bank the program could not open plays on with the samples the driver
// held before, and the program's screen says nothing of it: the title then ends in
// " - no BANK.PDX", and `bankMissing` hears the song's file and the bank's name once a load.
// The bank is told by DOS's refusals to open (machine/dos/dos.h): one after the song file
// was opened whose last name is the PDX name the driver holds for the song, with or without
// the ".PDX" the program's loader appends.
//
// Everything is read from the driver's state between passes; nothing of the program's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

enum class PlayState { Stopped, Playing, Paused };

struct SongNow {
  PlayState state = PlayState::Stopped;
  uint32_t play = 0;     // the driver's count of plays: 0 before the first song
  std::string title;     // UTF-8, one line
  std::string file;      // the DOS name of the song file, UTF-8; empty when not known
  std::string hostPath;  // the host path of that file; empty when not known
  uint64_t playedUs = 0;
  std::optional<uint64_t> lengthUs;  // none: the song goes on past kLongestSongSeconds
  std::string missingBank;           // "DRA00.PDX" (UTF-8) when it did not open; else empty
};

class NowPlaying {
 public:
  static constexpr uint64_t kLongestSongSeconds = 3600;

  // Listens to the files DOS opens until destroyed, behind whoever listened before, who
  // hears them too; listeners go in the reverse order they came.
  explicit NowPlaying(machine::Machine& m);
  ~NowPlaying();
  NowPlaying(const NowPlaying&) = delete;
  NowPlaying& operator=(const NowPlaying&) = delete;

  // The last song played, as the driver has it now.
  SongNow Song();
  std::string Title();

  // Hears the song file's name and the missing bank's, both UTF-8.
  std::function<void(const std::string& file, const std::string& bank)> bankMissing;

 private:
  using Opened = std::function<void(const std::string&, const std::string&)>;
  using OpenFailed = std::function<void(const std::string&)>;

  void HearFailedOpen(const std::string& path);

  machine::Machine& machine_;
  Opened before_;
  OpenFailed failedBefore_;
  std::string songFile_;  // UTF-8
  std::string songPath_;
  std::string missingBank_;    // UTF-8
  uint32_t measuredPlay_ = 0;  // the play whose length is `length_`
  std::optional<uint64_t> length_;
};

// "m:ss" of a time in microseconds.
std::string MinutesAndSeconds(uint64_t us);

}  // namespace zovi::host
