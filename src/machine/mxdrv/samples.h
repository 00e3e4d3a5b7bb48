#pragma once
// The ADPCM samples sent to the driver, kept as sent, with their first-order correction flag.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zovi::machine::mxdrv {

struct Sample {
  std::vector<uint8_t> data;
  bool correction = false;
};

class SampleStore {
 public:
  static constexpr int kCount = 128;
  void Set(int n, std::vector<uint8_t> data, bool correction) {
    slots_[size_t(n)] = Sample{std::move(data), correction};
  }
  void Clear() { slots_.fill(Sample{}); }
  // Null for a number outside the store or an empty slot.
  const Sample* Get(int n) const {
    if (n < 0 || n >= kCount || slots_[size_t(n)].data.empty()) return nullptr;
    return &slots_[size_t(n)];
  }
  int Held() const {
    int held = 0;
    for (const Sample& s : slots_) held += !s.data.empty();
    return held;
  }

 private:
  std::array<Sample, kCount> slots_{};
};

}  // namespace zovi::machine::mxdrv
