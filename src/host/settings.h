#pragma once
// The host's settings, read from ZOVI_* environment variables:
//
//   ZOVI_VIDEO   sdl | tty | none   front end; default sdl when a display is there
//                                   (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set), else
//                                   tty when standard input and output are a terminal, else
//                                   none. none runs the machine on a virtual clock.
//   ZOVI_AUDIO   sdl | none | file:PATH   sound output; default sdl with a window or the
//                                   terminal, none
//                                   headless (a virtual clock does not follow the sound card)
//   ZOVI_SCALE   1-6                window scale, default the largest that fits the display
//                                   (window_fit.h), which `scale` 0 stands for
//   ZOVI_SCRIPT  FILE               scripted run (script.h)
//   ZOVI_DRIVES  B=/dir,C=/dir      more DOS drives
//   ZOVI_LOOPS   1-255              loops of a looping song before it fades out, default 2
//   ZOVI_ROLL_UP pagedown | pageup  the PC key that is ROLL UP, default pagedown
//   ZOVI_LASTDIR FILE               receives the directory shown when the run ends with
//                                   status 255 (tty/last_dir.h)
//   ZOVI_CLOCK   wall | virtual     machine time; default wall with a window, virtual without
//   ZOVI_AFTER_END stop | next | random | repeat   what follows a song's end, default stop
//   ZOVI_HELP    ja | en            the help screen's language, default ja
//                                   (these two the program reads from its environment block;
//                                   they are only checked here)
//   ZOVI_FILTER  x68000 | none      the X68000's output stage after the chips, or none (the
//                                   chips' own sound, the same gains); default x68000
//   ZOVI_MPRIS   0 | 1              the desktop's media player interface on the session bus
//                                   (mpris/mpris.h), default 1
//   ZOVI_GAIN    DB                 the listener's level in dB, -60 to 20, default 0 (applied
//                                   before the output's limit)
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_config.h"
#include "machine/sound/output_stage.h"

namespace zovi::host {

enum class VideoMode { Sdl, Tty, None };
enum class AudioMode { Sdl, None, File };

struct HostSettings {
  VideoMode video = VideoMode::None;
  bool noDisplay = false;  // video is none because no display was found, not by request
  AudioMode audio = AudioMode::None;
  std::string audioPath;  // AudioMode::File
  int scale = 0;          // 0: the largest that fits
  bool pageUpRollsUp = false;
  bool mpris = true;
  std::string script;   // empty: no script
  std::string lastDir;  // ZOVI_LASTDIR; empty: none
  sound::OutputFilter filter = sound::OutputFilter::kX68000;
  double gainDb = 0;
  machine::MachineConfig machine;
};

// The listener's level, for ZOVI_GAIN and zovi-render's --gain: a decimal number of dB from
// kMinGainDb to kMaxGainDb (a leading + allowed); nothing for any other text.
inline constexpr double kMinGainDb = -60, kMaxGainDb = 20;
std::optional<double> ParseGainDb(std::string_view text);

struct SettingsResult {
  HostSettings settings;
  std::string error;                  // one line; empty when every value is good
  std::vector<std::string> warnings;  // one line each
};

// `getenv` looks a variable up (nullptr when unset); tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;

// `terminal`: standard input and output are a terminal (the default front end without a
// display is then the terminal one).
SettingsResult ReadSettings(const EnvLookup& getenv, bool terminal = false);

}  // namespace zovi::host
