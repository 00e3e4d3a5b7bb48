/*
 * Turns a Shift-JIS title into one trimmed UTF-8 line. TitleLine cuts the text at its first
 * terminator, then walks the bytes: escape sequences are skipped, lead bytes go with their trails
 * through JIS to Unicode, other bytes through the ANK table. Printable is the last gate, so a code
 * point of 0 means nothing is shown.
 */
#include "machine/chargen/title_line.h"

#include <algorithm>
#include <cstdint>

#include "machine/chargen/ank.h"
#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"

namespace zovi::machine::chargen {
namespace {

constexpr uint8_t kEsc = 0x1B;

bool Printable(uint32_t cp) {
  return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
}

size_t LineLength(std::string_view s) {
  // The explicit length keeps the 00h in the set; a view made from the bare literal would end
  // before it.
  size_t end = s.find_first_of(std::string_view("\r\n\x1A\0", 4));
  return end == std::string_view::npos ? s.size() : end;
}

// The bytes the escape sequence starting at s[i] takes.
size_t EscapeLength(std::string_view s, size_t i) {
  const size_t n = s.size();
  size_t j = i + 2;
  if (i + 1 >= n) return n - i;
  switch (s[i + 1]) {
    case '[':
      while (j < n && !(uint8_t(s[j]) >= 0x40 && uint8_t(s[j]) <= 0x7E)) ++j;
      // For ESC[32m, j stops at the m, index 4, giving 5 bytes; with no final byte j reaches n and
      // the rest goes.
      return std::min(j + 1, n) - i;
    case ']':
      for (; j < n; ++j) {
        if (s[j] == '\a') return j + 1 - i;
        if (uint8_t(s[j]) == kEsc && j + 1 < n && s[j + 1] == '\\') return j + 2 - i;
      }
      return n - i;
    case '=':
      return std::min(i + 4, n) - i;
    case ')':
      return std::min(i + 3, n) - i;
    default:
      return 2;
  }
}

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string TitleLine(JisUnicode& unicode, std::string_view sjis) {
  const std::string_view line = sjis.substr(0, LineLength(sjis));
  std::string out;
  for (size_t i = 0; i < line.size();) {
    const uint8_t c = uint8_t(line[i]);
    uint32_t cp = 0;
    if (c == kEsc) {
      i += EscapeLength(line, i);
      continue;
    }
    if (IsSjisLead(c)) {
      const bool pair = i + 1 < line.size() && IsSjisTrail(uint8_t(line[i + 1]));
      const uint16_t jis = pair ? SjisToJis(uint16_t(c << 8 | uint8_t(line[i + 1]))) : 0;
      cp = jis ? unicode.Map(jis) : 0;
      // A lead byte without a valid trail takes one byte only, so the byte after it is still read
      // on its own.
      i += pair ? 2 : 1;
    } else {
      cp = c == '\t' ? ' ' : c < 0x20 ? 0 : AnkUnicode(c);
      ++i;
    }
    if (Printable(cp)) AppendUtf8(out, cp);
  }
  return std::string(Trimmed(out));
}

}  // namespace zovi::machine::chargen
