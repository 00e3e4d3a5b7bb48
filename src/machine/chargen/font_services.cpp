/*
 * Serves the int 18h pattern calls by copying glyph rows between the character generator and
 * machine memory. A read picks its layout from the code in DX, builds it in a 34-byte local buffer
 * and copies out just the bytes that layout uses. A definition reads 34 bytes and passes on the 32
 * that follow the size header.
 */
#include "machine/chargen/font_services.h"

#include <array>

#include "machine/bios/int18.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/sjis.h"
#include "machine/machine.h"

namespace zovi::machine::chargen {
namespace {

size_t PutNarrow(const Narrow& rows, uint8_t* out) {
  out[0] = 0x02;
  out[1] = 0x01;
  for (int y = 0; y < 16; ++y) out[2 + y] = rows[y];
  return 18;
}

}  // namespace

size_t ReadPattern(CharGen& gen, uint16_t code, uint8_t* out) {
  uint8_t hi = code >> 8;
  if (hi == 0x80) return PutNarrow(gen.Ank(code & 0xFF), out);
  if (hi == 0x00) {
    const Narrow& n = gen.Ank(code & 0xFF);
    out[0] = 0x01;
    out[1] = 0x01;
    // Folds two rows into one by OR, so a stroke one dot high is kept: rows 6 and 7 become byte 5
    // of the buffer.
    for (int k = 0; k < 8; ++k) out[2 + k] = n[2 * k] | n[2 * k + 1];
    return 10;
  }
  if (IsValidJis(code) && hi >= 0x28 && hi <= 0x2B) return PutNarrow(gen.HalfPattern(code), out);
  out[0] = 0x02;
  out[1] = 0x02;
  // An invalid code is answered here with zeros and does not add an entry to the generator's JIS
  // cache.
  if (!IsValidJis(code)) {
    std::fill(out + 2, out + 34, 0);
    return 34;
  }
  const JisPattern& p = gen.Jis(code);
  for (int y = 0; y < 16; ++y) {
    out[2 + 2 * y] = p.halves.left[y];
    out[3 + 2 * y] = p.wide ? p.halves.right[y] : 0;
  }
  return 34;
}

void ReadPatternService(Machine& m, Regs& r) {
  std::array<uint8_t, 34> buf{};
  size_t n = ReadPattern(m.chargen(), r.dx, buf.data());
  m.memory().WriteBlock(FarPtr{r.bx, r.cx}, buf.data(), n);
}

void DefinePatternService(Machine& m, Regs& r) {
  std::array<uint8_t, 34> buf{};
  m.memory().ReadBlock(FarPtr{r.bx, r.cx}, buf.data(), buf.size());
  m.chargen().Define(r.dx, buf.data() + 2);
}

void InstallFontServices(Machine& m) {
  bool hires = m.bios().highResolution();
  m.int18().SetFunction(hires ? 0x1F : 0x14, [&m](Regs& r) { ReadPatternService(m, r); });
  m.int18().SetFunction(hires ? 0x20 : 0x1A, [&m](Regs& r) { DefinePatternService(m, r); });
}

}  // namespace zovi::machine::chargen
