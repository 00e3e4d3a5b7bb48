// Sound written to a file through libsndfile: 16-bit WAV or FLAC, chosen by the extension
// (.wav, .flac; case-blind).
#pragma once

#include <memory>
#include <string>

#include "machine/sound/audio_sink.h"

namespace zovi::host {

class FileAudioSink : public sound::AudioSink {
 public:
  // Creates the file; on failure returns null and says why in `error` (unknown extension,
  // or the reason the file could not be created), without the path: the caller names it.
  static std::unique_ptr<FileAudioSink> Open(const std::string& path, int rate, std::string* error);
  // The same on a descriptor open for writing, which stays the caller's to close; `path`
  // gives the type.
  static std::unique_ptr<FileAudioSink> Open(int fd, const std::string& path, int rate,
                                             std::string* error);
  ~FileAudioSink() override;  // finishes the file, unless Close did
  // Finishes the file; false with the reason when a write (or the last ones) failed.
  bool Close(std::string* error);

  enum class Tag { Title, Album, Comment };
  // A text tag (UTF-8), set before the first Write; an empty text sets nothing. False when
  // the file type cannot hold it.
  bool SetTag(Tag tag, const std::string& text);

  bool IsFlac() const { return flac_; }
  // FLAC's compression level, 0 (fastest) to 1 (smallest), libsndfile's scale (flac(1)'s
  // levels 0-8 in eighths); set before the first Write. False for another type.
  bool SetCompressionLevel(double level);

  void Write(const float* interleavedStereo, size_t frames) override;
  // False once a write has failed (disk full, ...); Error() then says why.
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  size_t Frames() const { return frames_; }

 private:
  FileAudioSink(void* file, bool flac) : file_(file), flac_(flac) {}
  void* file_;
  bool flac_;
  size_t frames_ = 0;
  std::string error_;
};

}  // namespace zovi::host
