/*
 * Plays sound by pushing float stereo into SDL's queue for the default device. Open starts SDL's
 * audio subsystem and the device, and the destructor undoes both in reverse order.
 */
#include "host/audio/sdl_audio_sink.h"

#include <SDL.h>

#include "host/audio/alsa_quiet.h"

namespace zovi::host {

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open(int rate, std::string* error) {
  AlsaQuiet quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // A device buffer well inside the latency target.
  want.samples = 512;
  // SDL_QueueAudio works only on a device opened without a callback.
  want.callback = nullptr;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    // The message is read before SDL is shut down, which could change it.
    if (error) *error = std::string("cannot open the sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioSink>(new SdlAudioSink(device, have.freq));
}

SdlAudioSink::~SdlAudioSink() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Write(const float* interleavedStereo, size_t frames) {
  SDL_QueueAudio(device_, interleavedStereo, static_cast<Uint32>(frames * 2 * sizeof(float)));
}

size_t SdlAudioSink::QueuedFrames() const {
  // A frame is two floats, 8 bytes: 15360 queued bytes are 1920 frames, 40 ms at 48000 Hz.
  return SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));
}

void SdlAudioSink::SetPaused(bool paused) {
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace zovi::host
