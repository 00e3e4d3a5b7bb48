/*
 * Swaps libasound's process-wide error handler for an empty one during the object's life, then
 * restores the default.
 */
#include "host/audio/alsa_quiet.h"

#include <alsa/asoundlib.h>

namespace zovi::host {

namespace {

void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaQuiet::AlsaQuiet() {
  snd_lib_error_set_handler(Quiet);
}

AlsaQuiet::~AlsaQuiet() {
  snd_lib_error_set_handler(nullptr);
}

}  // namespace zovi::host
