#pragma once
// int DCh, the MS-DOS extension: function-key definitions, and the console services of our
// own that DOS has no escape sequence for.
//
//   CL=0Ch  read function-key definitions:  AX = selector (fkey_table.h), DS:DX -> buffer
//   CL=0Dh  write function-key definitions: AX = selector, DS:DX -> bytes; the function-key
//           row is redrawn
//
//   CL=E0h  console services (positions 1-based; "window" positions relative to the window)
//     AH=00h  text mode: 25 lines, screen cleared, window = the whole scroll area
//     AH=01h  window: DL left, DH top, BL right, BH bottom (screen); the cursor goes to its
//             top-left. CF=1: not on the screen or the scroll area, ignored
//     AH=02h  cursor to column DL, row DH of the window; CF=1: outside the window, ignored
//     AH=03h  cursor position: DL column, DH row of the window
//     AH=04h  write BX bytes at DS:DX as console output (control characters and escape
//             sequences obeyed; not echoed to the host)
//     AH=05h  clear the window (code 0020h, attribute E1h), cursor to its top-left
//     AH=06h  attribute from the colour-and-effect word BX (attribute.h); AL = the byte
//     AH=07h  the normal attribute E1h
//     AH=08h  save a screen rectangle DL left, DH top, BL right, BH bottom into ES:DI,
//             4 bytes a cell (code word, attribute word) row by row; CF=1: not on the screen
//     AH=09h  restore such a rectangle from ES:DI
//   Any other AH sets CF.
#include "machine/registers.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::console {

class Console;

constexpr uint8_t kConsoleServices = 0xE0;

// A600:0000-A600:1FFF, in the gap between text and graphics VRAM that the display never
// reads: the buffer the platform's console, function-key and font operations pass their bytes
// through.
constexpr uint16_t kTransferSeg = 0xA600;
constexpr uint16_t kTransferBytes = 0x2000;

// Points vector DCh at the services.
void InstallConsoleServices(Machine& m, Console& con);

}  // namespace zovi::machine::console
