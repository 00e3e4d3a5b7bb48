#pragma once
// Builds small PDX banks for tests.
#include <cstdint>
#include <map>
#include <string>

namespace zovi::testing {

// Sample n of `lengths` bytes, each byte n + 1, laid out after the 768-byte header.
inline std::string BuildPdx(const std::map<int, uint32_t>& lengths) {
  std::string header(768, '\0'), data;
  for (auto [n, length] : lengths) {
    const uint32_t start = 768 + static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
      header[size_t(8 * n + i)] = static_cast<char>(start >> (24 - 8 * i));
      header[size_t(8 * n + 4 + i)] = static_cast<char>(length >> (24 - 8 * i));
    }
    data.append(length, static_cast<char>(n + 1));
  }
  return header + data;
}

}  // namespace zovi::testing
