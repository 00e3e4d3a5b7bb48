#pragma once
// Shift-JIS as the machine's MS-DOS and console take it, for the program's own walks over
// paths and texts: a trail byte may be 5Ch, the path separator, so a walk steps over whole
// characters.
#include <cstdint>

namespace zovi::platform {

// The first byte of a double-byte character.
bool SjisLead(uint8_t b);

}  // namespace zovi::platform
