#pragma once
// What start-up saved of the user's machine, read only by shutdown.
#include <array>
#include <cstdint>

namespace zovi::program {

constexpr int kFkeyTableBytes = 386;
constexpr int kFontPatternBytes = 34;  // 2 size bytes, then 16 rows of 2 bytes
constexpr int kLogoChars = 4;          // user-defined characters 7621h to 7624h

struct StartupState {
  uint8_t breakState = 0;
  uint16_t drive = 0;       // 0 = A:
  char directory[81] = {};  // "\" + the drive's current directory, NUL-terminated
  std::array<uint8_t, kFkeyTableBytes> functionKeys{};
  std::array<std::array<uint8_t, kFontPatternBytes>, kLogoChars> logoPatterns{};
};

}  // namespace zovi::program
