/*
 * Writes interleaved stereo floats to a sound file, the extension of the path choosing libsndfile
 * for WAV or FlacWriter for FLAC. Open returns a sink holding one of the two, and the other
 * methods branch on which is set. The first error is kept in error_: it stops further writing, and
 * Close reports it after finishing the file.
 */
#include "host/audio/file_audio_sink.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/audio/flac_writer.h"

namespace zovi::host {
namespace {

std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a directory: "a.wav/take" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::unique_ptr<FileAudioSink> Refused(std::string* error, const std::string& why) {
  if (error) *error = why;
  return nullptr;
}

SNDFILE* OpenWav(int fd, const std::string& path, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // SF_FALSE leaves a caller's descriptor open when libsndfile closes the file.
  SNDFILE* file = fd >= 0 ? sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE)
                          : sf_open(path.c_str(), SFM_WRITE, &info);
  // Clip rather than wrap values at full scale.
  if (file) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return file;
}

}  // namespace

FileAudioSink::FileAudioSink(void* file, std::unique_ptr<FlacWriter> flac, int ownedFd)
    : file_(file), flac_(std::move(flac)), ownedFd_(ownedFd) {}

std::unique_ptr<FileAudioSink> FileAudioSink::Open(const std::string& path, int rate,
                                                   std::string* error) {
  return Open(-1, path, rate, error);
}

std::unique_ptr<FileAudioSink> FileAudioSink::Open(int fd, const std::string& path, int rate,
                                                   std::string* error) {
  const std::string ext = LowerExtension(path);
  // Cleared so that an older errno is not taken for the reason opening the WAV failed.
  errno = 0;
  if (ext == "wav") {
    SNDFILE* file = OpenWav(fd, path, rate);
    // A file that cannot be created is the system's reason, said plainly.
    if (!file) return Refused(error, errno ? std::strerror(errno) : sf_strerror(nullptr));
    return std::unique_ptr<FileAudioSink>(new FileAudioSink(file, nullptr, -1));
  }
  if (ext != "flac") return Refused(error, "unknown sound file type (use .wav or .flac)");
  int owned = -1;
  if (fd < 0) {
    // Only a descriptor opened here is kept in owned, so Close itself does not close one the
    // caller passed in.
    owned = fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return Refused(error, std::strerror(errno));
  }
  return std::unique_ptr<FileAudioSink>(
      new FileAudioSink(nullptr, std::make_unique<FlacWriter>(fd, rate), owned));
}

bool FileAudioSink::SetCompressionLevel(int level) {
  return flac_ && flac_->SetLevel(level);
}

bool FileAudioSink::ReserveTagRoom(size_t bytes) {
  if (!flac_) return false;
  flac_->ReservePadding(bytes);
  return true;
}

bool FileAudioSink::SetTag(Tag tag, const std::string& text) {
  // Both tables are indexed by the value of Tag, so their order must follow the enum.
  static constexpr int kKinds[] = {SF_STR_TITLE, SF_STR_ALBUM, SF_STR_COMMENT};
  static constexpr const char* kKeys[] = {"TITLE", "ALBUM", "COMMENT"};
  if (text.empty()) return true;
  if (flac_) {
    flac_->AddComment(kKeys[int(tag)], text);
    return true;
  }
  return file_ && sf_set_string(static_cast<SNDFILE*>(file_), kKinds[int(tag)], text.c_str()) == 0;
}

bool FileAudioSink::Close(std::string* error) {
  if (!closed_) {
    // Set first, so a second call, as from the destructor, skips the work and repeats the first
    // result.
    closed_ = true;
    // Finish comes before the descriptor is closed below, and its error does not replace an
    // earlier one from Write.
    if (flac_ && !flac_->Finish() && error_.empty()) error_ = flac_->Error();
    if (file_) {
      const int failed = sf_close(static_cast<SNDFILE*>(file_));
      file_ = nullptr;
      if (failed && error_.empty()) error_ = sf_error_number(failed);
    }
    // close can still report a failed write, so its result counts too.
    if (ownedFd_ >= 0 && ::close(ownedFd_) != 0 && error_.empty()) error_ = std::strerror(errno);
    ownedFd_ = -1;
  }
  if (!error_.empty() && error) *error = error_;
  return error_.empty();
}

FileAudioSink::~FileAudioSink() {
  Close(nullptr);
}

void FileAudioSink::Write(const float* interleavedStereo, size_t frames) {
  // After a failure later blocks are dropped, so no sound is written behind a gap.
  if (closed_ || !error_.empty() || frames == 0) return;
  if (flac_) {
    if (flac_->Write(interleavedStereo, frames))
      frames_ += frames;
    else
      error_ = flac_->Error();
    return;
  }
  SNDFILE* file = static_cast<SNDFILE*>(file_);
  const sf_count_t written =
      sf_writef_float(file, interleavedStereo, static_cast<sf_count_t>(frames));
  if (written != static_cast<sf_count_t>(frames)) {
    error_ = sf_strerror(file);
    if (error_.empty()) error_ = "short write";
  }
  // A short write counts the frames that were taken: 300 of 512 adds 300, and a negative result
  // adds nothing.
  frames_ += static_cast<size_t>(std::max<sf_count_t>(written, 0));
}

}  // namespace zovi::host
