#include "host/audio/file_audio_sink.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace zovi::host {
namespace {

std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The libsndfile format of the path's extension; 0 after the error is said.
int FormatOf(const std::string& path, std::string* error) {
  const std::string ext = LowerExtension(path);
  if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  if (error) *error = "unknown sound file type (use .wav or .flac)";
  return 0;
}

}  // namespace

std::unique_ptr<FileAudioSink> FileAudioSink::Open(const std::string& path, int rate,
                                                   std::string* error) {
  return Open(-1, path, rate, error);
}

std::unique_ptr<FileAudioSink> FileAudioSink::Open(int fd, const std::string& path, int rate,
                                                   std::string* error) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = FormatOf(path, error);
  if (info.format == 0) return nullptr;
  errno = 0;
  SNDFILE* file = fd >= 0 ? sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE)
                          : sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    // A file that cannot be created is the system's reason, said plainly.
    if (error) *error = errno ? std::strerror(errno) : sf_strerror(nullptr);
    return nullptr;
  }
  // Clip rather than wrap values at full scale.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const bool flac = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC;
  return std::unique_ptr<FileAudioSink>(new FileAudioSink(file, flac));
}

bool FileAudioSink::SetCompressionLevel(double level) {
  if (!flac_ || !file_) return false;
  return sf_command(static_cast<SNDFILE*>(file_), SFC_SET_COMPRESSION_LEVEL, &level,
                    sizeof level) == SF_TRUE;
}

bool FileAudioSink::SetTag(Tag tag, const std::string& text) {
  static constexpr int kKinds[] = {SF_STR_TITLE, SF_STR_ALBUM, SF_STR_COMMENT};
  if (text.empty()) return true;
  return sf_set_string(static_cast<SNDFILE*>(file_), kKinds[int(tag)], text.c_str()) == 0;
}

bool FileAudioSink::Close(std::string* error) {
  if (!file_) return error_.empty();
  const int failed = sf_close(static_cast<SNDFILE*>(file_));
  file_ = nullptr;
  if (failed && error_.empty()) error_ = sf_error_number(failed);
  if (!error_.empty() && error) *error = error_;
  return error_.empty();
}

FileAudioSink::~FileAudioSink() {
  Close(nullptr);
}

void FileAudioSink::Write(const float* interleavedStereo, size_t frames) {
  if (!file_ || !error_.empty() || frames == 0) return;
  SNDFILE* file = static_cast<SNDFILE*>(file_);
  const sf_count_t written =
      sf_writef_float(file, interleavedStereo, static_cast<sf_count_t>(frames));
  if (written != static_cast<sf_count_t>(frames)) {
    error_ = sf_strerror(file);
    if (error_.empty()) error_ = "short write";
  }
  frames_ += static_cast<size_t>(std::max<sf_count_t>(written, 0));
}

}  // namespace zovi::host
