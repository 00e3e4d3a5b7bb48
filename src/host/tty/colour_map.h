#pragma once
// PC-98 colours (0x00RRGGBB) as terminal colour numbers.
//
//   Direct   the terminal takes 24-bit colour (terminfo RGB, COLORS = 2^24): the number is
//            the colour itself
//   Indexed  the xterm 256-colour palette: 16-231 a 6 x 6 x 6 cube of levels
//            0, 95, 135, 175, 215, 255; 232-255 a grey ramp 8 + 10k; the nearer of the
//            cube's and the ramp's best entry (squared distance) wins
//   Basic    the eight ANSI colours (bit 0 red, bit 1 green, bit 2 blue): each channel on
//            from level 128
#include <cstdint>

namespace zovi::host::tty {

enum class ColourDepth { Basic, Indexed, Direct };

// The depth a terminal offering `colours` colours gets.
ColourDepth DepthFor(int colours);

int XtermIndex(uint32_t rgb);
int AnsiIndex(uint32_t rgb);
int ColourNumber(uint32_t rgb, ColourDepth depth);

}  // namespace zovi::host::tty
