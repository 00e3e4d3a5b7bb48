#pragma once
// The 1 MB memory image. All access is little-endian and wraps at 1 MB; reading or writing
// never goes outside the image whatever the address.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/far_ptr.h"

namespace zovi::machine {

class Memory {
 public:
  Memory();

  uint8_t Read8(FarPtr p) const { return bytes_[p.Linear()]; }
  void Write8(FarPtr p, uint8_t v) { bytes_[p.Linear()] = v; }
  uint16_t Read16(FarPtr p) const { return Read8(p) | (Read8(p + 1) << 8); }
  void Write16(FarPtr p, uint16_t v) {
    Write8(p, v & 0xFF);
    Write8(p + 1, v >> 8);
  }
  FarPtr ReadFar(FarPtr p) const { return FarPtr{Read16(p + 2), Read16(p)}; }
  void WriteFar(FarPtr p, FarPtr v) {
    Write16(p, v.off);
    Write16(p + 2, v.seg);
  }

  // Block copies follow the offset wrap of the segment, as string instructions do.
  void ReadBlock(FarPtr p, void* out, size_t n) const;
  void WriteBlock(FarPtr p, const void* in, size_t n);
  void Fill(FarPtr p, uint8_t v, size_t n);
  // Bytes up to (not including) the first `stop` byte, at most `max` of them.
  std::string ReadString(FarPtr p, size_t max, char stop = '\0') const;

  // Direct view of a linear range that does not cross the end of the image.
  uint8_t* Linear(uint32_t addr) { return &bytes_[addr & (kMemorySize - 1)]; }
  const uint8_t* Linear(uint32_t addr) const { return &bytes_[addr & (kMemorySize - 1)]; }

 private:
  std::array<uint8_t, kMemorySize> bytes_{};
};

}  // namespace zovi::machine
