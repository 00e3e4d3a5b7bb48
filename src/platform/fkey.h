#pragma once
// Function keys: the function-key line and the definitions MS-DOS keeps (int DCh).
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

constexpr int kFkeyAllBytes = 386;  // f･1-10, SHIFT f･1-10 (16 bytes each), 11 editing keys (6)
constexpr int kFkeyEntryBytes = 16;

// Byte 0000:0711h non-zero.
bool FkeyLineShown(Platform& p);
void FkeyLineShow(Platform& p);  // ESC "[>1l"
void FkeyLineHide(Platform& p);  // ESC "[>1h"
// int DCh CL=0Ch AX=0: all 386 bytes.
void FkeyReadAll(Platform& p, uint8_t* buffer);
// int DCh CL=0Dh: key 1-10 with 16 bytes, or 0 with 386; the first six bytes are the label.
void FkeyWrite(Platform& p, int key, const uint8_t* bytes);

}  // namespace zovi::platform
