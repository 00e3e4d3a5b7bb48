#pragma once
// Code points to UTF-8, for what the machine shows to the host (mirror, dumps, terminal),
// and the length of a UTF-8 sequence, for host names read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zovi::machine::chargen {

inline void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | cp >> 6);
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | cp >> 12);
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | cp >> 18);
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
}

// Length of the UTF-8 sequence at s[i] (its lead byte and continuation bytes), 0 when it is
// not one.
inline size_t Utf8Length(std::string_view s, size_t i) {
  const uint8_t c = uint8_t(s[i]);
  const size_t n = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xE  ? 3
                   : (c >> 3) == 0x1E ? 4
                                      : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace zovi::machine::chargen
