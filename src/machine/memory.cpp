/*
 * Moves blocks and strings byte by byte through Read8() and Write8(), forming each address from
 * the far pointer anew.
 */
#include "machine/memory.h"

namespace zovi::machine {

Memory::Memory() = default;

void Memory::ReadBlock(FarPtr p, void* out, size_t n) const {
  auto* o = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < n; ++i) o[i] = Read8(p + static_cast<int>(i));
}

void Memory::WriteBlock(FarPtr p, const void* in, size_t n) {
  const auto* s = static_cast<const uint8_t*>(in);
  for (size_t i = 0; i < n; ++i) Write8(p + static_cast<int>(i), s[i]);
}

void Memory::Fill(FarPtr p, uint8_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) Write8(p + static_cast<int>(i), v);
}

// A string with no stop byte within `max` bytes is cut there, and the caller gets no sign of it.
std::string Memory::ReadString(FarPtr p, size_t max, char stop) const {
  std::string s;
  for (size_t i = 0; i < max; ++i) {
    char c = static_cast<char>(Read8(p + static_cast<int>(i)));
    if (c == stop) break;
    s.push_back(c);
  }
  return s;
}

}  // namespace zovi::machine
