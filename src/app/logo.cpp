/*
 * Turns '#' drawings into font patterns at compile time and swaps them with the patterns the codes
 * in kLogoCodes have. InstallLogo keeps the earlier patterns in prog.startupState.logoPatterns and
 * RestoreLogo defines them again, so a restore makes sense only after an install. One index ties
 * kLogoCodes, kLogo and logoPatterns together, and their order must agree.
 */
#include "app/logo.h"

#include "platform/font.h"

namespace zovi::app {
namespace {

using Art = const char* const[16];

// One 16x16 picture drawn with '#' for a set dot.
constexpr FontPattern Pattern(const Art& rows) {
  FontPattern p{};
  p[0] = 0x02;
  p[1] = 0x02;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Two bytes a row follow the two size bytes: the dot at x = 9, y = 4 sets bit 40h of p[2 + 8
      // + 1], that is p[11].
      if (rows[y][x] == '#') p[2 + 2 * y + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return p;
}

constexpr Art kZ = {
    "................", "................", "................", "................",
    ".##############.", ".##############.", "..........####..", ".........####...",
    ".......####.....", ".....####.......", "...####.........", "..####..........",
    ".##############.", ".##############.", "................", "................",
};
constexpr Art kO = {
    "................", "................", "................", "................",
    "....########....", "..############..", ".####......####.", ".###........###.",
    ".###........###.", ".###........###.", ".####......####.", "..############..",
    "....########....", "................", "................", "................",
};
constexpr Art kV = {
    "................", "................", "................", "................",
    ".###........###.", ".###........###.", "..###......###..", "..###......###..",
    "...###....###...", "...###....###...", "....###..###....", ".....######.....",
    "......####......", "................", "................", "................",
};
constexpr Art kI = {
    "................", "......####......", "......####......", "................",
    "....######......", "....######......", "......####......", "......####......",
    "......####......", "......####......", "......####......", "......####......",
    "....########....", "................", "................", "................",
};

constexpr FontPattern kLogo[program::kLogoChars] = {Pattern(kZ), Pattern(kO), Pattern(kV),
                                                    Pattern(kI)};

}  // namespace

// The index is not checked and must lie from 0 to kLogoChars - 1.
const FontPattern& LogoPattern(int index) {
  return kLogo[index];
}

void InstallLogo(program::Program& prog) {
  for (int i = 0; i < program::kLogoChars; ++i) {
    // The read must come before the define, or the logo itself would be saved as the earlier
    // pattern. A second install without a restore between would lose the earlier patterns in the
    // same way.
    platform::FontRead(prog.platform, kLogoCodes[i], prog.startupState.logoPatterns[i].data());
    platform::FontDefine(prog.platform, kLogoCodes[i], kLogo[i].data());
  }
}

void RestoreLogo(program::Program& prog) {
  for (int i = 0; i < program::kLogoChars; ++i) {
    platform::FontDefine(prog.platform, kLogoCodes[i], prog.startupState.logoPatterns[i].data());
  }
}

}  // namespace zovi::app
