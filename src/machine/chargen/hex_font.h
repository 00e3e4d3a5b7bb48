#pragma once
// GNU Unifont's plain-text bitmap file: one line per code point, "XXXX:" and then 32 hex
// digits (8 x 16 dots, one byte a row) or 64 hex digits (16 x 16, two bytes a row, left
// byte first); bit 7 of a byte is the leftmost dot. The file is checked when the machine
// is built and read on the first glyph asked for.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace zovi::machine::chargen {

// The Debian package unifont's Japanese file (Japanese forms of the kanji).
inline constexpr const char* kDefaultFontPath = "/usr/share/unifont/unifont_jp.hex";

struct HexGlyph {
  bool wide = false;               // 16 x 16 (else 8 x 16)
  std::array<uint8_t, 32> rows{};  // 8 x 16: rows[0..15]; 16 x 16: left, right per row
};

class HexFont {
 public:
  // Empty path: the usual place.
  explicit HexFont(std::string path);

  // Non-empty when the file cannot be read; every glyph is then missing.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // The glyph of a code point; false when the file has none.
  bool Find(uint32_t codePoint, HexGlyph& out);

 private:
  void Load();
  std::string path_;
  std::string error_;
  bool loaded_ = false;
  std::string text_;
  std::unordered_map<uint32_t, uint32_t> offsets_;  // code point -> offset of its digits
};

}  // namespace zovi::machine::chargen
