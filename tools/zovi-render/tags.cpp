#include "tags.h"

#include <cstdint>

#include "machine/chargen/jis_unicode.h"
#include "machine/chargen/title_line.h"

namespace zovi::tools {
namespace {

bool Control(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

// The length of the UTF-8 sequence at `i` and its code point; 0 when it is not valid.
size_t DecodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
  const uint8_t c = uint8_t(s[i]);
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = n == 1 ? c : c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
  }
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string CleanUtf8(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) {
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
  machine::chargen::JisUnicode unicode;
  Tags t;
  t.title = machine::chargen::TitleLine(unicode, mdxTitle);
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(song, ec).lexically_normal();
  t.album = CleanUtf8(folder.parent_path().filename().string());
  std::string pdx = machine::chargen::TitleLine(unicode, pdxName);
  if (!pdx.empty()) t.comment = "PDX: " + pdx + (pdxFound ? "" : " (not found)");
  return t;
}

}  // namespace zovi::tools
