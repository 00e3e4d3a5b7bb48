/*
 * Defines the virtual destructor that deletion through the base needs.
 */
#include "machine/sound/audio_sink.h"

namespace zovi::sound {

AudioSink::~AudioSink() = default;

}  // namespace zovi::sound
