/*
 * Passes the sound system's output on to an optional sound card and a list of files. Open makes
 * the object the sound system's sink, and Finish drains the sound, detaches the object and
 * completes the files. The sound system must outlive it, as the destructor calls Finish.
 */
#include "host/audio_output.h"

#include <sys/stat.h>

#include "host/audio/file_audio_sink.h"
#include "host/audio/sdl_audio_sink.h"
#include "host/part_file.h"
#include "machine/sound/sound_system.h"

namespace zovi::host {

std::unique_ptr<AudioOutput> AudioOutput::Open(sound::SoundSystem& sound, AudioMode mode,
                                               const std::string& path, std::string& warning,
                                               std::string& error) {
  std::unique_ptr<AudioOutput> out(new AudioOutput(sound));
  if (mode == AudioMode::Sdl) {
    std::string why;
    std::unique_ptr<SdlAudioSink> card = SdlAudioSink::Open(sound.OutputRate(), &why);
    if (card) {
      // Done before a file can be added, since AddFile gives each file the output rate of that
      // moment.
      if (card->Rate() != sound.OutputRate()) sound.SetOutputRate(card->Rate());
      out->main_ = std::move(card);
    } else {
      warning = "no sound: " + why;
    }
  } else if (mode == AudioMode::File) {
    if (std::string why = out->AddFile(path); !why.empty()) {
      error = "cannot write " + path + ": " + why;
      return nullptr;
    }
  }
  // The sound system gets a plain pointer, which Finish takes back.
  sound.SetSink(out.get());
  return out;
}

AudioOutput::AudioOutput(sound::SoundSystem& sound) : sound_(sound) {}

AudioOutput::~AudioOutput() {
  Finish();
}

void AudioOutput::Write(const float* interleavedStereo, size_t frames) {
  if (main_) main_->Write(interleavedStereo, frames);
  for (OutputFile& f : files_) f.sink->Write(interleavedStereo, frames);
}

std::string AudioOutput::AddFile(const std::string& path) {
  std::string error;
  OutputFile f{path, nullptr, nullptr};
  struct stat st;
  // A name not yet in use goes through PartFile too, as stat fails for it.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    f.sink = FileAudioSink::Open(path, sound_.OutputRate(), &error);
  } else {
    f.part = std::make_unique<PartFile>();
    if (!f.part->Create(path, &error)) return error;
    f.sink =
        FileAudioSink::Open(f.part->Fd(), f.part->Path().string(), sound_.OutputRate(), &error);
  }
  if (!f.sink) return error;
  files_.push_back(std::move(f));
  return {};
}

std::vector<std::string> AudioOutput::Finish() {
  std::vector<std::string> errors;
  if (finished_) return errors;
  // Lets the destructor call Finish again without effect.
  finished_ = true;
  // Must come before the sink is detached and the files closed, so that the last samples still
  // reach them through Write.
  sound_.Flush();
  sound_.SetSink(nullptr);
  for (OutputFile& f : files_) {
    std::string why;
    // Commit runs only after a successful Close, so a sound file with a failed write is not put in
    // place.
    if (!f.sink->Close(&why) || (f.part && !f.part->Commit(&why)))
      errors.push_back("cannot write " + f.path + ": " + why);
  }
  files_.clear();
  main_.reset();
  return errors;
}

}  // namespace zovi::host
