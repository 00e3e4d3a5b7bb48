#pragma once
// Real-mode addresses: segment:offset, linear = segment * 16 + offset, wrapping at 1 MB
// as the 8086 address bus does.
#include <cstdint>

namespace zovi::machine {

constexpr uint32_t kMemorySize = 0x100000;  // 1 MB

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;

  constexpr uint32_t Linear() const { return ((uint32_t{seg} << 4) + off) & (kMemorySize - 1); }
  constexpr FarPtr operator+(int delta) const {
    return FarPtr{seg, static_cast<uint16_t>(off + delta)};
  }
  constexpr bool IsNull() const { return seg == 0 && off == 0; }
  friend constexpr bool operator==(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }
};

}  // namespace zovi::machine
