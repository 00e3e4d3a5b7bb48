/*
 * Collects the key-ons of one tick as a bit per channel, then turns them into CSV rows when that
 * tick is reported, so register writes must reach the log before their tick does. A separate owner
 * opens the stream and reports success only once it is flushed, closed and in place.
 */
#include "keylog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zovi::tools {

void KeyLog::OnOpmWrite(uint8_t reg, uint8_t value) {
  // Bits 3-6 select slots and bits 0-2 the channel: 7Ah marks channel 2, while 02h, a key-off,
  // marks nothing.
  if (reg == 0x08 && (value & 0x78)) fmKeyed_ |= uint8_t(1u << (value & 7));
  if (reg >= 0x28 && reg < 0x30) kc_[reg & 7] = value;
  if (reg >= 0x30 && reg < 0x38) kf_[reg & 7] = value;
}

void KeyLog::OnPcmKeyOn(int ch, int) {
  pcmKeyed_ |= uint8_t(1u << (ch & 7));
}

void KeyLog::OnTick(uint32_t tick, uint64_t sample) {
  const double ms = double(sample) * 1000.0 / 62500.0;
  for (int ch = 0; ch < 8; ++ch)
    if (fmKeyed_ & (1u << ch))
      std::fprintf(out_, "%u,%.3f,FM,%d,%02X,%02X\n", tick, ms, ch, kc_[ch], kf_[ch]);
  for (int ch = 0; ch < 8; ++ch)
    if (pcmKeyed_ & (1u << ch)) std::fprintf(out_, "%u,%.3f,PCM,%d,,\n", tick, ms, ch);
  // KC and KF are kept, since a later key-on may come without new writes of them.
  fmKeyed_ = pcmKeyed_ = 0;
}

bool KeyLogFile::Open(const std::filesystem::path& path, std::string* reason) {
  struct stat st {};
  inPlace_ = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  int fd = -1;
  if (inPlace_) {
    fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  } else if (part_.Create(path, reason)) {
    fd = part_.TakeFd();
  } else {
    return false;
  }
  if (fd >= 0) stream_ = ::fdopen(fd, "w");
  if (!stream_) {
    *reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  return true;
}

bool KeyLogFile::Finish(std::string* reason) {
  std::FILE* f = stream_;
  // Cleared first, so that the destructor does not close the stream again.
  stream_ = nullptr;
  // A failed write leaves the stream's error set; a late one shows at the flush or close.
  errno = 0;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  // Saved here because fclose may overwrite errno.
  const int flushError = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    *reason = std::strerror(flushError ? flushError : errno ? errno : EIO);
    return false;
  }
  return inPlace_ || part_.Commit(reason);
}

KeyLogFile::~KeyLogFile() {
  if (stream_) std::fclose(stream_);
}

}  // namespace zovi::tools
