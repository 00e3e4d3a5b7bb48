#pragma once
// A 16-bit stereo FLAC file written through libFLAC's stream encoder onto a descriptor: the
// samples as libsndfile writes them (pcm16.h), a VORBIS_COMMENT block of the given comments,
// and, when asked, a PADDING block after it so that comments known only when the sound is
// whole can be put in place of it without moving the audio (flac_comments in zovi-render).
// STREAMINFO's MD5 of the sound is not computed where libFLAC allows (it costs a third of the
// encoder's time): its 16 zero bytes mean "not known" to FLAC's decoders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zovi::host {

class FlacWriter {
 public:
  using Comments = std::vector<std::pair<std::string, std::string>>;

  // Writes to `fd`, which stays the caller's to close; nothing is written before the first
  // Write or Finish, so the settings below may be made until then.
  FlacWriter(int fd, int rate);
  ~FlacWriter();
  FlacWriter(const FlacWriter&) = delete;
  FlacWriter& operator=(const FlacWriter&) = delete;

  // flac(1)'s presets, 0 (fastest) to 8 (smallest); libFLAC's 5 when not set.
  bool SetLevel(int level);
  void AddComment(const std::string& key, const std::string& value);
  void ReservePadding(size_t bytes) { padding_ = bytes; }

  // False once the file cannot be written; Error() says why.
  bool Write(const float* interleavedStereo, size_t frames);
  // Encodes what is left and writes STREAMINFO over its first form (on a descriptor that can
  // seek); false with the reason when any write failed.
  bool Finish();
  const std::string& Error() const { return error_; }

 private:
  bool Start();
  bool Flush();
  // libFLAC's callbacks: bytes to the buffer, a seek (the buffer written first).
  friend struct FlacCallbacks;
  bool Put(const uint8_t* bytes, size_t n);
  bool SeekTo(uint64_t offset);
  void Fail(const std::string& reason);

  int fd_, rate_, level_ = 5;
  void* encoder_;        // FLAC__StreamEncoder
  void* metadata_[2]{};  // FLAC__StreamMetadata: the comments, the padding
  Comments comments_;
  size_t padding_ = 0;
  bool started_ = false, finished_ = false;
  std::vector<int32_t> samples_;
  std::vector<uint8_t> buffer_;  // encoded bytes not yet written
  uint64_t position_ = 0;        // of the end of buffer_ in the file
  std::string error_;
};

}  // namespace zovi::host
