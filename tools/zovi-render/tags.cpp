/*
 * Turns song data and file names into clean UTF-8 and builds a song's tags from them. DecodeUtf8
 * is the one judge of validity: Clean walks the text with it, either dropping or escaping what it
 * refuses. TagsFor fills the texts, and VorbisComments later writes whichever fields are set.
 */
#include "tags.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "machine/chargen/jis_unicode.h"
#include "machine/chargen/title_line.h"
#include "machine/chargen/utf8.h"

namespace zovi::tools {
namespace {

bool Control(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace

// On a 0 return `cp` may already hold a rejected value, so check the length before using it.
size_t DecodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
  const size_t n = machine::chargen::Utf8Length(s, i);
  if (n == 0) return 0;
  const uint8_t c = uint8_t(s[i]);
  // The mask strips the length bits of the lead byte. E3 81 82 starts as 3, then becomes 0xC1 and
  // finally 0x3042.
  cp = n == 1 ? c : c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
  // The least code point for each length, which refuses overlong forms: three bytes must reach
  // 0x800. Surrogates and values past 0x10FFFF are refused too.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

namespace {

// Valid UTF-8 without controls is kept; the rest is left out or, with `shown`, written as \xNN.
std::string Clean(const std::string& text, bool shown) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    size_t n = DecodeUtf8(text, i, cp);
    if (n > 0 && !Control(cp)) {
      out.append(text, i, n);
    } else if (shown) {
      // An invalid sequence gives up one byte and decoding resumes at the next; a valid two-byte
      // control such as C2 9B has both bytes escaped.
      n = std::max<size_t>(n, 1);
      for (size_t k = 0; k < n; ++k) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(text[i + k])));
        out += hex;
      }
    }
    i += std::max<size_t>(n, 1);
  }
  return out;
}

}  // namespace

std::string CleanUtf8(const std::string& text) {
  return Clean(text, false);
}

std::string Printable(const std::string& text) {
  return Clean(text, true);
}

Comments VorbisComments(const Tags& t) {
  Comments c;
  for (const auto& [key, text] : {std::pair{"TITLE", &t.title}, std::pair{"ALBUM", &t.album},
                                  std::pair{"COMMENT", &t.comment}})
    if (!text->empty()) c.emplace_back(key, *text);
  // Tests for presence, not value, so a gain of 0 is still written, as "+0.00 dB".
  auto number = [&c](const char* key, const std::optional<double>& v, const char* format) {
    if (!v) return;
    char text[32];
    std::snprintf(text, sizeof text, format, *v);
    c.emplace_back(key, text);
  };
  number("REPLAYGAIN_TRACK_GAIN", t.trackGainDb, "%+.2f dB");
  number("REPLAYGAIN_TRACK_PEAK", t.trackPeak, "%.6f");
  number("REPLAYGAIN_ALBUM_GAIN", t.albumGainDb, "%+.2f dB");
  number("REPLAYGAIN_ALBUM_PEAK", t.albumPeak, "%.6f");
  return c;
}

Tags TagsFor(const std::filesystem::path& song, const std::string& mdxTitle,
             const std::string& pdxName, bool pdxFound) {
  machine::chargen::JisUnicode unicode;
  Tags t;
  t.title = machine::chargen::TitleLine(unicode, mdxTitle);
  std::error_code ec;
  // Made absolute so that a bare file name still gets its folder's name; with the error code, a
  // failure gives an empty path instead of throwing. A song at the top of an archive gets the
  // archive's file name as its album.
  std::filesystem::path folder = std::filesystem::absolute(song, ec).lexically_normal();
  t.album = CleanUtf8(folder.parent_path().filename().string());
  std::string pdx = machine::chargen::TitleLine(unicode, pdxName);
  if (!pdx.empty()) t.comment = "PDX: " + pdx + (pdxFound ? "" : " (not found)");
  return t;
}

}  // namespace zovi::tools
