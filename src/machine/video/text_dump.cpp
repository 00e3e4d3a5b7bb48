/*
 * Reads text VRAM back as UTF-8, one row at a time. Each code word is taken as ANK or turned into
 * a JIS code, mapped to Unicode and appended.
 */
#include "machine/video/text_dump.h"

#include "machine/chargen/ank.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"
#include "machine/console/text_vram.h"
#include "machine/machine.h"
#include "machine/video/cell_pattern.h"

namespace zovi::machine::video {
namespace {

constexpr uint32_t kNoLookAlike = 0x3013;  // 〓, the printer's mark for a missing character

using chargen::AppendUtf8;

uint32_t AnkLookAlike(uint8_t code) {
  if (code >= 0x01 && code <= 0x1B) return 0x2400 + code;
  uint32_t cp = chargen::AnkUnicode(code);
  return cp ? cp : ' ';
}

std::string DumpRow(Machine& m, console::TextVram& vram, int row) {
  std::string line;
  for (int col = 0; col < console::kColumns; ++col) {
    uint16_t code = vram.Code(col, row);
    bool secret = !(vram.Attr(col, row) & console::attr::kVisible);
    uint16_t jis = JisOfCell(code);
    // Code word 0x2110 gives JIS 0x3021 and can start a full-width character; 0x2190 gives the
    // same JIS code, but bit 7 marks it as a right half.
    bool fullWidth = jis && !chargen::IsHalfWidthJis(jis) && !(code & 0x80);
    if (fullWidth) ++col;  // the next cell shows the right half
    if (secret) {
      line += fullWidth ? "  " : " ";
      continue;
    }
    if (!jis) {
      AppendUtf8(line, AnkLookAlike(code & 0xFF));
    } else if (code & 0x80 && !chargen::IsHalfWidthJis(jis)) {
      line += ' ';  // a lone right half
    } else {
      uint32_t cp = m.chargen().Unicode(jis);
      AppendUtf8(line, cp ? cp : (fullWidth ? kNoLookAlike : ' '));
    }
  }
  // On a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::string TextScreenUtf8(Machine& m) {
  console::TextVram vram(m.memory());
  std::string out;
  for (int row = 0; row < console::kMaxRows; ++row) {
    out += DumpRow(m, vram, row);
    out += '\n';
  }
  return out;
}

}  // namespace zovi::machine::video
