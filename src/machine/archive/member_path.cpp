#include "machine/archive/member_path.h"

#include <cstdint>

#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"
#include "machine/dos/drives.h"

namespace zovi::machine::archive {

namespace {

std::vector<std::string> SplitBytes(std::string_view s) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == '/' || c == '\\') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// A Shift-JIS name in UTF-8, character by character so that one bad byte costs one "_".
std::string SjisToUtf8(std::string_view s, dos::SjisConverter& conv) {
  std::string whole;
  if (conv.ToUtf8(s, &whole)) return whole;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    size_t n = chargen::IsSjisLead(uint8_t(s[i])) && i + 1 < s.size() ? 2 : 1;
    std::string ch;
    bool ok = uint8_t(s[i]) >= 0x20 && conv.ToUtf8(s.substr(i, n), &ch);
    out += ok ? ch : "_";
    i += n - 1;
  }
  return out;
}

// Length of the UTF-8 character at s[i], 0 when it is none; two-byte forms of ASCII
// (lead C0h, C1h) are none.
size_t CharAt(std::string_view s, size_t i) {
  const size_t n = chargen::Utf8Length(s, i);
  return n == 2 && uint8_t(s[i]) < 0xC2 ? 0 : n;
}

// A UTF-8 name with every byte that is not part of a character as "_".
std::string CleanUtf8(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t n = CharAt(s, i);
    if (n == 0 || uint8_t(s[i]) < 0x20) {
      out += '_';
      n = 1;
    } else {
      out += s.substr(i, n);
    }
    i += n;
  }
  return out;
}

bool IsDriveLetter(const std::string& part) {
  return part.size() == 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

}  // namespace

bool IsNonAsciiUtf8(std::string_view s) {
  bool beyond = false;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharAt(s, i);
    if (n == 0) return false;
    beyond |= n > 1;
    i += n;
  }
  return beyond;
}

MemberPath SplitMemberPath(std::string_view stored, NameCode code, dos::SjisConverter& conv) {
  bool utf8 = code == NameCode::Utf8 || (code == NameCode::Guess && IsNonAsciiUtf8(stored));
  std::vector<std::string> raw = utf8 ? SplitBytes(stored) : dos::SplitDos(stored);
  MemberPath out;
  out.moved = raw.size() > 1 && raw.front().empty();  // a leading separator
  if (raw.front().size() >= 2 && IsDriveLetter(raw.front().substr(0, 2))) {
    raw.front().erase(0, 2);  // "C:\X" and "C:X"
    out.moved = true;
  }
  std::vector<std::string> parts;
  for (const std::string& p : raw) {
    if (p.empty() || p == "." || IsDriveLetter(p)) continue;
    if (p == "..") out.moved = true;
    parts.push_back(p);
  }
  if (out.moved) {
    if (parts.empty() || parts.back() == "..") return MemberPath{{}, true};
    parts = {parts.back()};
  }
  for (std::string& p : parts) out.parts.push_back(utf8 ? CleanUtf8(p) : SjisToUtf8(p, conv));
  return out;
}

}  // namespace zovi::machine::archive
