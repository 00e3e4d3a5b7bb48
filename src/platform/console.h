#pragma once
// The PC-98 text console: window, cursor, text output and attributes. Positions are 1-based,
// column first, relative to the console window, except the rectangles of ConSaveRect and
// ConRestoreRect, which are screen positions.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

// 25 lines (ESC "[>3l"), screen cleared, window = screen.
void ConTextMode(Platform& p);
// 0, or -1 when the window is not on the screen (ignored).
int ConWindow(Platform& p, int left, int top, int right, int bottom);
// 0, or -1 when the cell is outside the window (ignored).
int ConGotoXY(Platform& p, int column, int row);
int ConWhereX(Platform& p);
int ConWhereY(Platform& p);
// At the cursor in the current attribute; CR, LF, TAB, BS, BEL obeyed.
void ConPuts(Platform& p, const char* text);
// `n` bytes as console output, escape sequences included.
void ConWrite(Platform& p, const char* bytes, size_t n);
// Formats with ConFormat and writes the result; returns the byte count.
int ConPrintf(Platform& p, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Window blanked, cursor top-left.
void ConClear(Platform& p);
// Colour-and-effect word: bits 0-3 colour (IBM numbering), bits 8-11 blink, reverse,
// underline, vertical line.
void ConSetAttr(Platform& p, uint16_t word);
void ConNormalAttr(Platform& p);
// 0 hidden (ESC "[>5h"), 1 shown (ESC "[>5l").
void ConSetCursor(Platform& p, int shown);
// Codes and attributes of a screen rectangle, 4 bytes a cell; 0, or -1 when not on screen.
int ConSaveRect(Platform& p, int left, int top, int right, int bottom, void* buffer);
int ConRestoreRect(Platform& p, int left, int top, int right, int bottom, const void* buffer);

// The formatter behind ConPrintf: %s %d %c %%, a width, flags - + 0. Writes at most size - 1
// bytes and a 00h; returns the length of the whole result.
int ConFormat(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int ConFormatV(char* buffer, size_t size, const char* format, va_list args);

}  // namespace zovi::platform
