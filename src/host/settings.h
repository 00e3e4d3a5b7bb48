#pragma once
// The host's settings, read from ZOVI_* environment variables:
//
//   ZOVI_VIDEO   sdl | tty | none   front end; default sdl when a display is there
//                                   (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set), else
//                                   none. tty is not built yet and runs as none, with a warning.
//                                   none runs the machine on a virtual clock.
//   ZOVI_AUDIO   sdl | none | file:PATH   sound output; default sdl with a window, none
//                                   headless (a virtual clock does not follow the sound card)
//   ZOVI_SCALE   1-6                window scale, default 2
//   ZOVI_SCRIPT  FILE               scripted run (script.h)
//   ZOVI_DRIVES  B=/dir,C=/dir      more DOS drives
//   ZOVI_LOOPS   1-255              loops of a looping song before it fades out, default 2
//   ZOVI_ROLL_UP pagedown | pageup  the PC key that is ROLL UP, default pagedown
#include <functional>
#include <string>
#include <vector>

#include "machine/machine_config.h"

namespace zovi::host {

enum class VideoMode { Sdl, None };
enum class AudioMode { Sdl, None, File };

struct HostSettings {
  VideoMode video = VideoMode::None;
  bool noDisplay = false;  // video is none because no display was found, not by request
  AudioMode audio = AudioMode::None;
  std::string audioPath;  // AudioMode::File
  int scale = 2;
  bool pageUpRollsUp = false;
  std::string script;  // empty: no script
  machine::MachineConfig machine;
};

struct SettingsResult {
  HostSettings settings;
  std::string error;                  // one line; empty when every value is good
  std::vector<std::string> warnings;  // one line each
};

// `getenv` looks a variable up (nullptr when unset); tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;

SettingsResult ReadSettings(const EnvLookup& getenv);

}  // namespace zovi::host
