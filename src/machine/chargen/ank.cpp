/*
 * Answers two questions about a one-byte ANK code from fixed ranges and tables: which code point
 * looks like it, and which two letters label it as a control code. The answers do not overlap: a
 * code with a label gets 0 from the code-point lookup, so a caller can try the label first and
 * then fall back.
 */
#include "machine/chargen/ank.h"

#include <array>

namespace zovi::machine::chargen {
namespace {

constexpr std::array<const char*, 27> kControlNames = {
    "SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT", "LF", "HM", "CL", "CR", "SO",
    "SI", "DE", "D1", "D2", "D3", "D4", "NK", "SN", "EB", "CN", "EM", "SB", "EC"};

// 80h-9Fh
constexpr std::array<uint16_t, 32> kGraphics80 = {
    0x2581, 0x2582, 0x2583, 0x2584, 0x2585, 0x2586, 0x2587, 0x2588,  // lower eighths
    0x258F, 0x258E, 0x258D, 0x258C, 0x258B, 0x258A, 0x2589,          // left blocks
    0x253C, 0x2534, 0x252C, 0x2524, 0x251C, 0x2594, 0x2500, 0x2502, 0x2595,
    0x250C, 0x2510, 0x2514, 0x2518, 0x256D, 0x256E, 0x2570, 0x256F};

// E0h-FFh
constexpr std::array<uint16_t, 32> kGraphicsE0 = {
    0x2550, 0x255E, 0x256A, 0x2561, 0x25E2, 0x25E3, 0x25E5, 0x25E4,  //
    0x2660, 0x2665, 0x2666, 0x2663, 0x25CF, 0x25CB, 0x2571, 0x2572,  //
    0x2573, 0x5186, 0x5E74, 0x6708, 0x65E5, 0x6642, 0x5206, 0x79D2,  //
    0,      0,      0,      0,      0x005C, 0,      0,      0};

}  // namespace

uint32_t AnkUnicode(uint8_t code) {
  if (code >= 0x1C && code <= 0x1F) {
    constexpr uint16_t kArrows[4] = {0x2192, 0x2190, 0x2191, 0x2193};
    return kArrows[code - 0x1C];
  }
  // Tested before the ASCII range below, which would otherwise return a backslash for 5Ch.
  if (code == 0x5C) return 0x00A5;
  if (code >= 0x20 && code <= 0x7E) return code;
  if (code >= 0x80 && code <= 0x9F) return kGraphics80[code - 0x80];
  if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
  if (code >= 0xE0) return kGraphicsE0[code - 0xE0];
  return 0;
}

const char* AnkControlName(uint8_t code) {
  // 00h has no label, so the table starts at 01h: index 0 is "SH" and 1Bh is index 26.
  if (code < 0x01 || code > 0x1B) return nullptr;
  return kControlNames[code - 1];
}

}  // namespace zovi::machine::chargen
