/*
 * Builds tag texts by decoding input one character at a time and re-emitting only what is valid
 * and printable. Song-supplied names go through TitleLine, which converts Shift-JIS, while the
 * folder name goes through CleanUtf8, which filters text already in UTF-8. Both drop what they
 * cannot use and carry on, so a damaged name shortens a tag instead of failing the render.
 */
#include "tags.h"

#include <cstdint>

#include "machine/chargen/ank.h"
#include "machine/chargen/jis_unicode.h"
#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"

namespace zovi::tools {
namespace {

namespace cg = machine::chargen;

bool Control(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

void Append(std::string& out, uint32_t cp) {
  if (cp != 0 && !Control(cp)) cg::AppendUtf8(out, cp);
}

// Past an escape sequence such as ESC [ 3 2 m (titles colour themselves on the PC-98).
size_t SkipEscape(const std::string& s, size_t i) {
  // In ESC [ 3 2 m the digits lie below 0x40 and "m" ends the sequence, so the index after it is
  // returned. An unfinished sequence swallows the rest of the text; without "[" only the ESC is
  // skipped.
  if (i + 1 < s.size() && s[i + 1] == '[') {
    for (i += 2; i < s.size(); ++i)
      if (uint8_t(s[i]) >= 0x40 && uint8_t(s[i]) <= 0x7E) return i + 1;
    return i;
  }
  return i + 1;
}

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The length of the UTF-8 sequence at `i` and its code point; 0 when it is not valid.
size_t DecodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
  const uint8_t c = uint8_t(s[i]);
  // The lead byte's high bits give the length: 0xE3 >> 4 is 14, so three bytes. A stray
  // continuation byte matches no case and gives 0.
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = n == 1 ? c : c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
  }
  // The smallest code point each length may carry. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong; surrogates are refused too.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string TitleLine(const std::string& sjis) {
  cg::JisUnicode unicode;
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    const uint8_t c = uint8_t(sjis[i]);
    if (c == '\r' || c == '\n' || c == 0x1A || c == 0) break;
    if (c == 0x1B) {
      i = SkipEscape(sjis, i);
    } else if (cg::IsSjisLead(c)) {  // a lead byte without its trail is left out
      const bool pair = i + 1 < sjis.size() && cg::IsSjisTrail(uint8_t(sjis[i + 1]));
      const uint16_t jis = pair ? cg::SjisToJis(uint16_t(c << 8 | uint8_t(sjis[i + 1]))) : 0;
      if (jis) Append(out, unicode.Map(jis));
      // A valid pair without a mapping still consumes both bytes, so its trail is not read as a
      // character of its own.
      i += pair ? 2 : 1;
    } else {
      Append(out, c < 0x20 ? 0 : cg::AnkUnicode(c));
      ++i;
    }
  }
  return Trimmed(out);
}

std::string CleanUtf8(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) {
      // Moves on by a single byte, so a valid sequence right after a broken one is kept.
      ++i;
      continue;
    }
    if (!Control(cp)) out.append(text, i, n);
    i += n;
  }
  return out;
}

Tags TagsFor(const std::filesystem::path& song, const std::string& mdxTitle,
             const std::string& pdxName, bool pdxFound) {
  Tags t;
  t.title = TitleLine(mdxTitle);
  std::error_code ec;
  // Made absolute so that a bare "song.mdx" still yields the name of the current folder.
  std::filesystem::path folder = std::filesystem::absolute(song, ec).lexically_normal();
  t.album = CleanUtf8(folder.parent_path().filename().string());
  std::string pdx = TitleLine(pdxName);
  if (!pdx.empty()) t.comment = "PDX: " + pdx + (pdxFound ? "" : " (not found)");
  return t;
}

}  // namespace zovi::tools
