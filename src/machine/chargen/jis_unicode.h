#pragma once
// JIS X 0208 code -> Unicode, for finding glyphs and for text dumps.
//
// Rows the C library's CP932 converter does not know are mapped by our own rules first:
//   row 9   (2921h-297Eh)  ASCII at half width: cell byte xx is ANK xx
//   row 10  (2A21h-2A5Fh)  half-width katakana: ANK (cell byte + 80h);
//           2A60h-2A7Eh    half-width ヰ ヱ ヮ ヵ ヶ ヴ and voiced kana (see KanaExtra)
//   row 11  (2B21h-2B7Eh)  half-width box drawing: 2B24h-2B6Fh = U+2500 + (cell byte - 24h),
//                          quotes, brackets, a tick bar
//   row 12  (2C24h-2C6Fh)  the same box-drawing pieces at full width
//   rows 86, 87            user-defined: no Unicode
// Everything else goes through iconv "CP932" from the code's Shift-JIS pair.
#include <iconv.h>

#include <cstdint>

namespace zovi::machine::chargen {

// The half-width row-10 extras 2A60h-2A7Eh: a full-width look-alike, and for the voiced
// ones the half-width base kana and sound mark (U+FF9E or U+FF9F) their glyph is made of.
struct KanaExtra {
  uint32_t fullWidth;
  uint32_t base;  // 0: no half-width base, squeeze the full-width glyph
  uint32_t mark;
};
const KanaExtra* RowTenExtra(uint16_t jis);

class JisUnicode {
 public:
  JisUnicode();
  ~JisUnicode();
  JisUnicode(const JisUnicode&) = delete;
  JisUnicode& operator=(const JisUnicode&) = delete;

  // The code point that looks like `jis`; 0 when there is none (blank or hand-drawn).
  uint32_t Map(uint16_t jis);

 private:
  uint32_t ViaCp932(uint16_t jis);
  iconv_t cd_;
};

}  // namespace zovi::machine::chargen
