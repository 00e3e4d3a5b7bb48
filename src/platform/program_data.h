#pragma once
// The program's own data segment: where it keeps the records it hands to services by far
// pointer (DS:BX), as a DOS program keeps them in its DGROUP.
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

// Offset `off` in the program's data segment (7 KB: offsets 0000h..1CFFh).
FarPtr ProgramData(Platform& p, uint16_t off);

}  // namespace zovi::platform
