#pragma once
// libasound prints its own errors on standard error ("ALSA lib ..."), eight lines when there is
// no sound card. While zovi opens the sound device they are held back: the open's own error
// says it in zovi's one line. SDL loads the same libasound, so the handler set here is the one
// it uses.
namespace zovi::host {

class AlsaQuiet {
 public:
  AlsaQuiet();
  ~AlsaQuiet();  // libasound's own printing again
  AlsaQuiet(const AlsaQuiet&) = delete;
  AlsaQuiet& operator=(const AlsaQuiet&) = delete;
};

}  // namespace zovi::host
