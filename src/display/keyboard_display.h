#pragma once
// The eight piano keyboards of parts A..H on the graphics screen, lit where each part's
// note sounds. One pass touches video memory only where a part's note changed.
#include "program/program.h"

namespace zovi::display {

// Keyboard k (0..7) starts at this byte offset in each plane, 24 lines apart, and 16 lines
// lower while CB_LOWER is set.
constexpr uint16_t kKeyboardOrigin = 0x1680;  // line 72
constexpr uint16_t kKeyboardLowered = 0x500;  // 16 lines
constexpr uint16_t kKeyboardStride = 0x780;   // 24 lines
constexpr int kKeyboardBytes = 48;            // 384 dots
constexpr uint8_t kNoNote = 0xFF;

// Serves a redraw request from the control block, or lights and unlights the notes.
void KeyboardPass(program::Program& p);

}  // namespace zovi::display
