/*
 * Keeps the font file's text in memory with an index from code point to digit position, and
 * decodes a glyph's digits when it is looked up. The constructor just tests that the file opens;
 * the first Find loads and indexes it.
 */
#include "machine/chargen/hex_font.h"

#include <fstream>
#include <sstream>

namespace zovi::machine::chargen {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

HexFont::HexFont(std::string path) : path_(path.empty() ? kDefaultFontPath : std::move(path)) {
  std::ifstream probe(path_);
  if (!probe) error_ = "cannot read the font file " + path_ + " (install the package unifont)";
}

void HexFont::Load() {
  // Set before the error test, so an unreadable file is not tried again and lookups miss in the
  // empty index.
  loaded_ = true;
  if (!error_.empty()) return;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  text_ = all.str();
  size_t pos = 0;
  while (pos < text_.size()) {
    size_t end = text_.find('\n', pos);
    if (end == std::string::npos) end = text_.size();
    size_t colon = text_.find(':', pos);
    // npos is larger than any line end, so this skips a line without a colon, whether or not a
    // later line has one.
    if (colon < end) {
      uint32_t cp = 0;
      bool ok = colon > pos;
      for (size_t i = pos; i < colon && ok; ++i) {
        int d = HexDigit(text_[i]);
        ok = d >= 0;
        cp = cp * 16 + uint32_t(d);
      }
      // emplace keeps the first entry if a code point occurs twice.
      if (ok) offsets_.emplace(cp, uint32_t(colon + 1));
    }
    pos = end + 1;
  }
}

bool HexFont::Find(uint32_t codePoint, HexGlyph& out) {
  if (!loaded_) Load();
  auto it = offsets_.find(codePoint);
  if (it == offsets_.end()) return false;
  size_t start = it->second;
  size_t digits = 0;
  while (start + digits < text_.size() && HexDigit(text_[start + digits]) >= 0) ++digits;
  // Counting stops at the first character that is not a hex digit, so a carriage return before the
  // line feed is accepted.
  if (digits != 32 && digits != 64) return false;
  out = HexGlyph{};
  out.wide = digits == 64;
  for (size_t i = 0; i < digits / 2; ++i) {
    out.rows[i] = uint8_t(HexDigit(text_[start + 2 * i]) << 4 | HexDigit(text_[start + 2 * i + 1]));
  }
  return true;
}

}  // namespace zovi::machine::chargen
