#pragma once
// Where the machine's sound goes: the output ZOVI_AUDIO chose (the sound card through SDL,
// a WAV or FLAC file, or nowhere) and, once a script says `audio FILE`, a WAV file beside it.
// It is the sound system's sink for the whole run; ending the run flushes the resampler and
// finishes the files.
#include <memory>
#include <string>
#include <vector>

#include "host/settings.h"
#include "machine/sound/audio_sink.h"

namespace zovi::sound {
class SoundSystem;
}

namespace zovi::host {

class FileAudioSink;
class PartFile;

class AudioOutput : public sound::AudioSink {
 public:
  // A sound card that cannot be opened leaves the run silent with a `warning`; a file that
  // cannot be created is an `error` and gives null.
  static std::unique_ptr<AudioOutput> Open(sound::SoundSystem& sound, AudioMode mode,
                                           const std::string& path, std::string& warning,
                                           std::string& error);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  void Write(const float* interleavedStereo, size_t frames) override;
  // A further file that gets the sound from now on; empty, or why it cannot be created. It is
  // written beside its name (host/part_file.h) and put in place when finished, so nothing
  // under that name is written through, and an old file is replaced only by a whole one; a
  // device or FIFO of that name is written as it is.
  std::string AddFile(const std::string& path);
  // Flushes and finishes every file; one line per file a write failed on.
  std::vector<std::string> Finish();

 private:
  explicit AudioOutput(sound::SoundSystem& sound);

  sound::SoundSystem& sound_;
  std::unique_ptr<sound::AudioSink> main_;
  struct OutputFile {
    std::string path;
    std::unique_ptr<PartFile> part;  // none for a device or FIFO
    std::unique_ptr<FileAudioSink> sink;
  };
  std::vector<OutputFile> files_;
  bool finished_ = false;
};

}  // namespace zovi::host
