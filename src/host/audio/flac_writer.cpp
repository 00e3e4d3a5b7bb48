/*
 * Encodes float stereo as a FLAC stream on a descriptor. The first Write or Finish runs Start,
 * which hands the settings and tags to libFLAC. Write then converts the sound to 16 bits block by
 * block, and the encoder calls back through FlacCallbacks into Put, which gathers bytes in buffer_
 * until Flush writes them out. The first failure stays in error_, and from then on Write, Put and
 * Finish return false.
 */
#include "host/audio/flac_writer.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "host/audio/pcm16.h"

#if ZOVI_FLAC_SET_DO_MD5
// libFLAC exports this setter (flac(1)'s --no-md5-sum uses it) but its public header leaves
// it out, keeping it for testing; the sound's MD5 is a third of the encoder's time.
extern "C" FLAC__bool FLAC__stream_encoder_set_do_md5(FLAC__StreamEncoder* encoder,
                                                      FLAC__bool value);
#endif

namespace zovi::host {
namespace {

// Put flushes once buffer_ holds this much, so the buffer can pass it by the last piece added.
constexpr size_t kBufferBytes = 1 << 16;
constexpr size_t kBlockFrames = 4096;  // converted at a time

FLAC__StreamEncoder* Encoder(void* e) {
  return static_cast<FLAC__StreamEncoder*>(e);
}

FLAC__StreamMetadata* Block(void* b) {
  return static_cast<FLAC__StreamMetadata*>(b);
}

}  // namespace

// Kept out of the unnamed namespace because the header's friend declaration names
// zovi::host::FlacCallbacks; inside it, this would be another type without access to the private
// members.
struct FlacCallbacks {
  static FLAC__StreamEncoderWriteStatus Write(const FLAC__StreamEncoder*, const FLAC__byte bytes[],
                                              size_t n, uint32_t, uint32_t, void* self) {
    return static_cast<FlacWriter*>(self)->Put(bytes, n)
               ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
               : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
  static FLAC__StreamEncoderSeekStatus Seek(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                            void* self) {
    FlacWriter* w = static_cast<FlacWriter*>(self);
    // Buffered bytes belong at the old position, so they must go out before the descriptor moves.
    if (!w->Flush()) return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    // A pipe cannot go back: STREAMINFO stays as first written, without the length.
    if (::lseek(w->fd_, 0, SEEK_CUR) < 0) return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
    return w->SeekTo(offset) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                             : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  }
  // Needs no flush: position_ already counts the bytes still in buffer_.
  static FLAC__StreamEncoderTellStatus Tell(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                            void* self) {
    *offset = static_cast<FlacWriter*>(self)->position_;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  }
};

FlacWriter::FlacWriter(int fd, int rate)
    : fd_(fd), rate_(rate), encoder_(FLAC__stream_encoder_new()) {
  if (!encoder_) throw std::bad_alloc();
  buffer_.reserve(kBufferBytes);
}

FlacWriter::~FlacWriter() {
  FLAC__stream_encoder_delete(Encoder(encoder_));  // finishes a stream not finished
  // Freed after the encoder, which refers to these blocks by pointer until it has finished.
  for (void* b : metadata_)
    if (b) FLAC__metadata_object_delete(Block(b));
}

bool FlacWriter::SetLevel(int level) {
  // Start passes the level on just once, so a later change would have no effect and is refused.
  if (started_ || level < 0 || level > 8) return false;
  level_ = level;
  return true;
}

void FlacWriter::AddComment(const std::string& key, const std::string& value) {
  comments_.emplace_back(key, value);
}

void FlacWriter::Fail(const std::string& reason) {
  // The first reason is the cause: after a failed write(), libFLAC's own error follows and must
  // not replace the system's.
  if (error_.empty()) error_ = reason;
}

bool FlacWriter::Start() {
  // Set before anything can fail, so that a failed start is not tried again.
  started_ = true;
  FLAC__StreamEncoder* e = Encoder(encoder_);
  FLAC__stream_encoder_set_channels(e, 2);
  FLAC__stream_encoder_set_bits_per_sample(e, 16);
  FLAC__stream_encoder_set_sample_rate(e, unsigned(rate_));
  FLAC__stream_encoder_set_compression_level(e, unsigned(level_));
#if ZOVI_FLAC_SET_DO_MD5
  FLAC__stream_encoder_set_do_md5(e, false);
#endif
  FLAC__StreamMetadata* tags = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
  metadata_[0] = tags;
  for (const auto& [key, value] : comments_) {
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    // The final false hands the entry's memory to `tags`, which frees it with the block. A key
    // that is not legal in a Vorbis comment, or a value that is not UTF-8, ends the start before a
    // byte is written.
    if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, key.c_str(),
                                                                        value.c_str()) ||
        !FLAC__metadata_object_vorbiscomment_append_comment(tags, entry, false)) {
      Fail("cannot hold the tag " + key);
      return false;
    }
  }
  unsigned blocks = 1;
  if (padding_ > 0) {
    FLAC__StreamMetadata* padding = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING);
    // The length leaves out the block's 4-byte header: 1000 here takes 1004 bytes in the file.
    padding->length = unsigned(padding_);
    metadata_[blocks++] = padding;
  }
  FLAC__stream_encoder_set_metadata(e, reinterpret_cast<FLAC__StreamMetadata**>(metadata_), blocks);
  // The settings must be made before this call, which already sends the stream's signature and
  // metadata blocks through Put. The null is the metadata callback, not needed as STREAMINFO is
  // rewritten through Seek and Write.
  if (FLAC__stream_encoder_init_stream(e, FlacCallbacks::Write, FlacCallbacks::Seek,
                                       FlacCallbacks::Tell, nullptr,
                                       this) != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    Fail(FLAC__stream_encoder_get_resolved_state_string(e));
    return false;
  }
  return true;
}

bool FlacWriter::Write(const float* interleavedStereo, size_t frames) {
  if (!error_.empty() || finished_ || (!started_ && !Start())) return false;
  samples_.resize(2 * kBlockFrames);
  for (size_t done = 0; done < frames;) {
    // 10000 frames go in as 4096, 4096 and 1808.
    const size_t n = std::min(kBlockFrames, frames - done);
    const float* from = interleavedStereo + 2 * done;
    for (size_t i = 0; i < 2 * n; ++i) samples_[i] = Pcm16(from[i]);
    if (!FLAC__stream_encoder_process_interleaved(Encoder(encoder_), samples_.data(),
                                                  unsigned(n))) {
      Fail(FLAC__stream_encoder_get_resolved_state_string(Encoder(encoder_)));
      return false;
    }
    done += n;
  }
  return true;
}

bool FlacWriter::Finish() {
  if (finished_) return error_.empty();
  // A writer that was given no sound still starts here, so its file gets the header and tags.
  if (!started_ && !Start()) return false;
  finished_ = true;
  const bool finished = FLAC__stream_encoder_finish(Encoder(encoder_));
  // The encoder's last bytes, the rewritten STREAMINFO among them, may still be in buffer_.
  if (!Flush()) return false;
  if (!finished) Fail(FLAC__stream_encoder_get_resolved_state_string(Encoder(encoder_)));
  return error_.empty();
}

bool FlacWriter::Put(const uint8_t* bytes, size_t n) {
  if (!error_.empty()) return false;
  buffer_.insert(buffer_.end(), bytes, bytes + n);
  position_ += n;
  // True means the bytes were accepted, not written: a full disk may show only at a later Put or
  // at Finish.
  return buffer_.size() < kBufferBytes || Flush();
}

bool FlacWriter::Flush() {
  const uint8_t* data = buffer_.data();
  size_t n = buffer_.size();
  while (n > 0) {
    // write() may take only part: of 65536 bytes it may take 40000, and the next round sends the
    // other 25536. A call interrupted by a signal is repeated.
    const ssize_t w = ::write(fd_, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      Fail(std::strerror(errno));
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  buffer_.clear();
  return error_.empty();
}

// Offsets count from the start of the file and position_ begins at 0, so the two agree only if the
// descriptor stood at the start when the writer was made.
bool FlacWriter::SeekTo(uint64_t offset) {
  if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) {
    Fail(std::strerror(errno));
    return false;
  }
  position_ = offset;
  return true;
}

}  // namespace zovi::host
