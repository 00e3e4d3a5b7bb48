#pragma once
// PDX sample bank: a table of 96 entries (8 bytes each: 32-bit big-endian start counted from the
// beginning of the file, 32-bit big-endian length, 0 = no sample), then the ADPCM data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zovi::tools {

inline constexpr int kPdxEntries = 96;
inline constexpr size_t kPdxHeaderBytes = 8 * kPdxEntries;
inline constexpr size_t kPdxMaxSampleBytes = 0xFFFF;  // the single-channel driver's limit

class PdxBank {
 public:
  // Sets entry `number` (0..95) to `adpcm`; false if the number or the size is out of range.
  bool Set(int number, std::vector<uint8_t> adpcm);
  const std::vector<uint8_t>& Sample(int number) const { return samples_[size_t(number)]; }
  // The file: header, then the samples in entry order, each right after the one before.
  std::vector<uint8_t> Build() const;

 private:
  std::array<std::vector<uint8_t>, kPdxEntries> samples_;
};

}  // namespace zovi::tools
