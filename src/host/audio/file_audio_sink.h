// Sound written to a file: 16-bit WAV through libsndfile or FLAC through libFLAC (flac_writer.h,
// the same samples), chosen by the extension (.wav, .flac; case-blind).
#pragma once

#include <memory>
#include <string>

#include "machine/sound/audio_sink.h"

namespace zovi::host {

class FlacWriter;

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
  // the file type cannot hold it. FLAC's keys are TITLE, ALBUM and COMMENT.
  bool SetTag(Tag tag, const std::string& text);

  bool IsFlac() const { return flac_ != nullptr; }
  // FLAC's compression level, flac(1)'s presets 0 (fastest) to 8 (smallest), libFLAC's 5 when
  // not set; set before the first Write. False for another type or level.
  bool SetCompressionLevel(int level);
  // Room kept after a FLAC file's tags, `bytes` of PADDING, for tags added in place when the
  // sound is whole; set before the first Write. False for another type.
  bool ReserveTagRoom(size_t bytes);

  void Write(const float* interleavedStereo, size_t frames) override;
  // False once a write has failed (disk full, ...); Error() then says why.
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  size_t Frames() const { return frames_; }

 private:
  FileAudioSink(void* file, std::unique_ptr<FlacWriter> flac, int ownedFd);
  void* file_;                        // SNDFILE of a WAV file
  std::unique_ptr<FlacWriter> flac_;  // or the FLAC file's writer
  int ownedFd_;                       // the FLAC file's descriptor when opened by its path
  bool closed_ = false;
  size_t frames_ = 0;
  std::string error_;
};

}  // namespace zovi::host
