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

// A bank of `size` bytes, each 5Ah after the header, whose entry 0 says `start` and
// `length`: for entries that run past the file's end or start beyond it.
inline std::string BankWithEntry(uint32_t start, uint32_t length, size_t size) {
  std::string bank(768, '\0');
  for (int i = 0; i < 4; ++i) {
    bank[size_t(i)] = static_cast<char>(start >> (24 - 8 * i));
    bank[size_t(4 + i)] = static_cast<char>(length >> (24 - 8 * i));
  }
  bank.resize(size, '\x5A');
  return bank;
}

}  // namespace zovi::testing
