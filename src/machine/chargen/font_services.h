#pragma once
// The character generator's BIOS services, int 18h.
//
//   AH=14h  read a pattern.   DX = code, BX:CX -> buffer. The buffer gets two size bytes
//           (height, width in 8-dot units) and the pattern rows, top first, bit 7 leftmost:
//             DX = 80xxh          ANK xx, 8 x 16          02h 01h + 16 bytes
//             DX = 00xxh          ANK xx, 8 x 8           01h 01h + 8 bytes
//             DX = 2821h-2B7Eh    rows 8-11, 8 x 16       02h 01h + 16 bytes
//             any other DX        16 x 16, left byte first 02h 02h + 32 bytes
//           Codes without a glyph give an all-zero pattern of that size.
//   AH=1Ah  define a user-defined character. DX = JIS 7621h-767Eh or 7721h-777Eh,
//           BX:CX -> 34 bytes: 02h 02h (not checked) + 16 rows of two bytes. Other codes
//           are ignored.
//   AH=1Fh, AH=20h  the same two services as a high-resolution machine's BIOS offers them
//           (registered instead of 14h and 1Ah when 0000:0501h bit 3 is set); the patterns
//           keep the 16-dot formats above.
#include <cstddef>
#include <cstdint>

#include "machine/registers.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::chargen {

class CharGen;

// Fills `out` (at most 34 bytes) as AH=14h does; returns the byte count.
size_t ReadPattern(CharGen& gen, uint16_t code, uint8_t* out);

// Registers AH=14h/1Ah, or AH=1Fh/20h on a high-resolution machine, with int 18h.
void InstallFontServices(Machine& m);

void ReadPatternService(Machine& m, Regs& r);
void DefinePatternService(Machine& m, Regs& r);

}  // namespace zovi::machine::chargen
