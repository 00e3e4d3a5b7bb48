#pragma once
// The key-on timeline of a render as CSV: tick,t_ms,kind,ch,kc,kf. An FM key-on is a tick in
// which 08h was written with a slot bit for that channel; KC and KF are the values standing
// after the tick's writes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/part_file.h"
#include "machine/mxdrv/observer.h"

namespace zovi::tools {

class KeyLog : public machine::mxdrv::DriverObserver {
 public:
  explicit KeyLog(std::FILE* out) : out_(out) { std::fputs("tick,t_ms,kind,ch,kc,kf\n", out_); }

  void OnOpmWrite(uint8_t reg, uint8_t value) override;
  void OnPcmKeyOn(int ch, int sample) override;
  void OnTick(uint32_t tick, uint64_t sample) override;

 private:
  std::FILE* out_;
  std::array<uint8_t, 8> kc_{}, kf_{};
  uint8_t fmKeyed_ = 0, pcmKeyed_ = 0;
};

// Where the key log goes, by the rules of every output: a regular file (or a new name) is
// written beside and renamed over when whole; a device or a FIFO (/dev/stdout) is written in
// place. Every write and the close are checked.
class KeyLogFile {
 public:
  KeyLogFile() = default;
  KeyLogFile(const KeyLogFile&) = delete;
  KeyLogFile& operator=(const KeyLogFile&) = delete;
  ~KeyLogFile();  // an unfinished log: closed, its part-written file removed

  // False with the system's reason.
  bool Open(const std::filesystem::path& path, std::string* reason);
  std::FILE* Stream() const { return stream_; }
  // Flushes and closes the stream, then puts the file in place; false with the reason.
  bool Finish(std::string* reason);

 private:
  host::PartFile part_;
  bool inPlace_ = false;
  std::FILE* stream_ = nullptr;
};

}  // namespace zovi::tools
