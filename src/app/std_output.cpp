/*
 * Formats the text into a fixed buffer and writes the result to DOS handle 1.
 */
#include "program/std_output.h"

#include <cstdarg>

#include "platform/console.h"
#include "platform/dos.h"

namespace zovi::program {

void PrintOut(Program& prog, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  int n = platform::ConFormatV(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  // A length of 600 is cut to 511 bytes, leaving room for the NUL.
  platform::DosWriteBytes(prog.platform, 1, text,
                          size_t(n) < sizeof text ? size_t(n) : sizeof text - 1);
}

}  // namespace zovi::program
