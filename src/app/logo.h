#pragma once
// The four user-defined characters 7621h to 7624h that spell the program's name in the
// header line. Start-up keeps the patterns they had and puts its own in; shutdown puts the
// kept patterns back.
#include <array>
#include <cstdint>

#include "program/program.h"

namespace zovi::app {

constexpr uint16_t kLogoCodes[program::kLogoChars] = {0x7621, 0x7622, 0x7623, 0x7624};

using FontPattern = std::array<uint8_t, program::kFontPatternBytes>;

// 02h 02h (16 x 16), then 16 rows of two bytes, left byte first, bit 7 the leftmost dot.
const FontPattern& LogoPattern(int index);

// Saves each character's current pattern into the start-up state, then defines it.
void InstallLogo(program::Program& prog);
// Defines the four characters again with the saved patterns.
void RestoreLogo(program::Program& prog);

}  // namespace zovi::app
