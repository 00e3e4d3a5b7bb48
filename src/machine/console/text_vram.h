#pragma once
// Text VRAM as the console sees it.
//
//   A000:0000  character code words, 80 a row, cell offset (row0 x 80 + col0) x 2
//   A200:0000  attribute words at the same offsets; the display uses the even byte
//   A200:1FE0  NEC's memory-switch settings: never cleared
//
// Code word: 00xxh ANK xx; hh09h-hh0Bh a half-width character of JIS rows 9-11 (one cell);
// otherwise the low byte is (JIS first byte - 20h) and the high byte the JIS second byte, the
// left half of a full-width character, and the right half has bit 7 of the low byte set.
//
// Attribute byte: 01h visible (secret when clear), 02h blink, 04h reverse, 08h underline,
// 10h vertical line, 20h blue, 40h red, 80h green.
#include <cstdint>

#include "machine/memory.h"
#include "machine/memory_map.h"

namespace zovi::machine::console {

constexpr int kColumns = 80;
constexpr int kMaxRows = 25;
constexpr uint16_t kBlankCode = 0x0020;
constexpr uint8_t kEraseAttr = 0xE1;  // white, visible: what erased cells get
constexpr uint8_t kNormalAttr = 0xE1;

namespace attr {
constexpr uint8_t kVisible = 0x01, kBlink = 0x02, kReverse = 0x04, kUnderline = 0x08,
                  kVerticalLine = 0x10, kColourMask = 0xE0;
}

// Code words of a JIS code: one cell for rows 9-11, else the left word (the right word is
// left | 0080h).
constexpr uint16_t JisCellWord(uint16_t jis) {
  return uint16_t(((jis & 0xFF) << 8) | (((jis >> 8) - 0x20) & 0xFF));
}

class TextVram {
 public:
  explicit TextVram(Memory& mem) : mem_(mem) {}

  static constexpr uint16_t Offset(int col0, int row0) {
    return uint16_t((row0 * kColumns + col0) * 2);
  }

  uint16_t Code(int col0, int row0) const {
    return mem_.Read16(FarPtr{kTextCodeSeg, Offset(col0, row0)});
  }
  uint16_t AttrWord(int col0, int row0) const {
    return mem_.Read16(FarPtr{kTextAttrSeg, Offset(col0, row0)});
  }
  uint8_t Attr(int col0, int row0) const {
    return mem_.Read8(FarPtr{kTextAttrSeg, Offset(col0, row0)});
  }

  void Put(int col0, int row0, uint16_t code, uint8_t attribute) {
    mem_.Write16(FarPtr{kTextCodeSeg, Offset(col0, row0)}, code);
    mem_.Write8(FarPtr{kTextAttrSeg, Offset(col0, row0)}, attribute);
  }
  void PutWords(int col0, int row0, uint16_t code, uint16_t attrWord) {
    mem_.Write16(FarPtr{kTextCodeSeg, Offset(col0, row0)}, code);
    mem_.Write16(FarPtr{kTextAttrSeg, Offset(col0, row0)}, attrWord);
  }
  void Erase(int col0, int row0) { Put(col0, row0, kBlankCode, kEraseAttr); }
  void CopyCell(int fromCol0, int fromRow0, int toCol0, int toRow0) {
    PutWords(toCol0, toRow0, Code(fromCol0, fromRow0), AttrWord(fromCol0, fromRow0));
  }

 private:
  Memory& mem_;
};

}  // namespace zovi::machine::console
