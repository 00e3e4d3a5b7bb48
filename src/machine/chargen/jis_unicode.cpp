/*
 * Turns a JIS code into the code point used to find its glyph. Map rejects codes outside the 94 x
 * 94 grid, answers rows 9-12 from tables and arithmetic, gives 0 for the user-defined rows and
 * sends the rest through Shift-JIS to iconv. One converter handle serves all conversions of an
 * object, which is why each conversion resets it first.
 */
#include "machine/chargen/jis_unicode.h"

#include <array>

#include "machine/chargen/ank.h"
#include "machine/chargen/sjis.h"

namespace zovi::machine::chargen {
namespace {

// Indexed by cell byte - 60h, so the order matters: 2A65h is index 5, U+30F4, composed from U+FF73
// and the mark U+FF9E.
constexpr std::array<KanaExtra, 31> kRowTenExtras = {{
    {0x30F0, 0, 0},           {0x30F1, 0, 0},           {0x30EE, 0, 0},
    {0x30F5, 0, 0},           {0x30F6, 0, 0},           {0x30F4, 0xFF73, 0xFF9E},  // ヴ
    {0x30AC, 0xFF76, 0xFF9E}, {0x30AE, 0xFF77, 0xFF9E}, {0x30B0, 0xFF78, 0xFF9E},
    {0x30B2, 0xFF79, 0xFF9E}, {0x30B4, 0xFF7A, 0xFF9E}, {0x30B6, 0xFF7B, 0xFF9E},
    {0x30B8, 0xFF7C, 0xFF9E}, {0x30BA, 0xFF7D, 0xFF9E}, {0x30BC, 0xFF7E, 0xFF9E},
    {0x30BE, 0xFF7F, 0xFF9E}, {0x30C0, 0xFF80, 0xFF9E}, {0x30C2, 0xFF81, 0xFF9E},
    {0x30C5, 0xFF82, 0xFF9E}, {0x30C7, 0xFF83, 0xFF9E}, {0x30C9, 0xFF84, 0xFF9E},
    {0x30D0, 0xFF8A, 0xFF9E}, {0x30D1, 0xFF8A, 0xFF9F}, {0x30D3, 0xFF8B, 0xFF9E},
    {0x30D4, 0xFF8B, 0xFF9F}, {0x30D6, 0xFF8C, 0xFF9E}, {0x30D7, 0xFF8C, 0xFF9F},
    {0x30D9, 0xFF8D, 0xFF9E}, {0x30DA, 0xFF8D, 0xFF9F}, {0x30DC, 0xFF8E, 0xFF9E},
    {0x30DD, 0xFF8E, 0xFF9F},
}};

// Row 11, 2B70h-2B7Dh: quotes, then half-width brackets in pairs.
constexpr std::array<uint16_t, 14> kRowElevenMarks = {0x2019, 0x201D, 0x2018, 0x201C, 0x3014,
                                                      0x3015, 0x3008, 0x3009, 0x300A, 0x300B,
                                                      0x300E, 0x300F, 0x3010, 0x3011};

// Looks at the cell byte alone, so rows 11 and 12 share it: 24h gives U+2500 and 6Fh gives U+254B.
uint32_t BoxPiece(uint8_t cellByte) {
  return cellByte >= 0x24 && cellByte <= 0x6F ? 0x2500 + (cellByte - 0x24) : 0;
}

uint32_t RowEleven(uint8_t c) {
  if (c == 0x22) return 0x201D;
  if (c == 0x23) return 0x201E;
  if (c >= 0x70 && c <= 0x7D) return kRowElevenMarks[c - 0x70];
  // 7Eh comes out of this as 0, because the tick bar is drawn and has no code point.
  return BoxPiece(c);
}

}  // namespace

const KanaExtra* RowTenExtra(uint16_t jis) {
  if ((jis >> 8) != 0x2A || (jis & 0xFF) < 0x60 || (jis & 0xFF) > 0x7E) return nullptr;
  return &kRowTenExtras[(jis & 0xFF) - 0x60];
}

JisUnicode::JisUnicode() : cd_(iconv_open("UTF-32LE", "CP932")) {}

JisUnicode::~JisUnicode() {
  // iconv_open reports failure as -1, which is not a handle that may be closed.
  if (cd_ != iconv_t(-1)) iconv_close(cd_);
}

uint32_t JisUnicode::Map(uint16_t jis) {
  if (!IsValidJis(jis)) return 0;
  uint8_t c = jis & 0xFF;
  switch (jis >> 8) {
    case 0x29:
      return AnkUnicode(c);
    case 0x2A:
      // 5Fh + 80h is DFh, the last katakana code. Above that, the validity test has already
      // limited c to 7Eh, so RowTenExtra cannot return null in the next line.
      if (c <= 0x5F) return AnkUnicode(c + 0x80);
      return RowTenExtra(jis)->fullWidth;
    case 0x2B:
      return RowEleven(c);
    case 0x2C:
      return BoxPiece(c);
    case 0x76:
    case 0x77:
      return 0;
  }
  return ViaCp932(jis);
}

uint32_t JisUnicode::ViaCp932(uint16_t jis) {
  if (cd_ == iconv_t(-1)) return 0;
  uint16_t sjis = JisToSjis(jis);
  char in[2] = {char(sjis >> 8), char(sjis & 0xFF)};
  unsigned char out[8] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  size_t inLeft = 2, outLeft = sizeof out;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  // One code point is four bytes in UTF-32LE. A result of two code points would fill all eight
  // bytes of the buffer and is refused as well.
  if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0 || outLeft != 4) {
    return 0;
  }
  // Put together byte by byte, so the result does not depend on the host's byte order.
  return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
}

}  // namespace zovi::machine::chargen
