#pragma once
// The ANK set (codes 00h-FFh, 8 x 16 dots) and the Unicode characters that look like it.
//
//   00h, 7Fh, A0h, F8h-FBh, FDh-FFh  blank
//   01h-1Bh   two stacked letters naming the control code (SH SX EX ... EC), drawn by us
//   1Ch-1Fh   arrows right, left, up, down
//   20h-7Eh   ASCII, except 5Ch, which is the yen sign
//   80h-87h   lower block eighths, one eighth to full;  88h-8Eh left blocks, 1/8 to 7/8
//   8Fh-9Fh   line drawing and rounded corners
//   A1h-DFh   half-width katakana and punctuation: U+FF61 + (code - A1h)
//   E0h-F0h   double lines, triangles, suits, circles, diagonals
//   F1h-F7h   half-width date kanji (only full-width in Unifont: squeezed by us)
//   FCh       backslash, the only way to show one
#include <cstdint>

namespace zovi::machine::chargen {

// The Unicode look-alike of an ANK code; 0 for the blank codes and the control names.
uint32_t AnkUnicode(uint8_t code);

// The two letters naming control code 01h-1Bh ("SH" for 01h); nullptr for other codes.
const char* AnkControlName(uint8_t code);

}  // namespace zovi::machine::chargen
