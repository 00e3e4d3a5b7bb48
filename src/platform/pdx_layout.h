#pragma once
// A PDX bank's header, as every loader of it reads it:
//   offset 8 x i (i = 0..95)   sample i's start, counted from the file's first byte
//   offset 8 x i + 4           sample i's length in bytes; 0 = no sample
// both 32-bit big-endian; the samples' ADPCM data follows from offset 768 on. A length of
// 65 536 or more is taken as FFFFh, the most the driver takes in one call.
#include <cstddef>
#include <cstdint>

namespace zovi::platform {

inline constexpr int kPdxSamples = 96;
inline constexpr size_t kPdxHeaderBytes = kPdxSamples * 8;

struct PdxHeaderEntry {
  uint32_t start = 0;
  uint16_t length = 0;
};

// Entry `n` (0..95) of the header `header` (kPdxHeaderBytes bytes).
inline PdxHeaderEntry PdxEntryAt(const uint8_t* header, int n) {
  auto be32 = [](const uint8_t* b) {
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  };
  const uint8_t* at = header + 8 * n;
  const uint32_t length = be32(at + 4);
  return {be32(at), uint16_t(length >= 0x10000 ? 0xFFFF : length)};
}

}  // namespace zovi::platform
