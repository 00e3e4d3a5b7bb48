#pragma once
// Character patterns (int 18h): reading any pattern, defining user-defined characters.
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

// JIS code (80xxh: ANK xx; a code whose high byte is above 80h is Shift-JIS and converted
// first). The buffer gets 2 size bytes, then 16 or 32 pattern bytes (34 bytes at most).
void FontRead(Platform& p, uint16_t code, uint8_t* buffer);
// A user-defined character (JIS 7621h-767Eh, 7721h-777Eh, or their Shift-JIS codes) from
// 34 bytes: 02h 02h and 16 rows of two bytes.
void FontDefine(Platform& p, uint16_t code, const uint8_t* pattern);
// The 8 x 8 glyph of a small font folded from the 16 rows of an 8 x 16 pattern (the bytes
// after FontRead's size bytes): row 0 blank, row k the OR of rows 2k-2 and 2k-1.
void FontFoldSmall(const uint8_t* rows, uint8_t (&glyph)[8]);

}  // namespace zovi::platform
