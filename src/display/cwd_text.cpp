/*
 * Asks DOS for the current drive and directory, joins them in a local buffer and copies the result
 * to cwdText, whole or shortened.
 */
#include <algorithm>
#include <cstring>

#include "display/panel.h"
#include "platform/dos.h"
#include "platform/sjis.h"

namespace zovi::display {
namespace {

constexpr size_t kCwdChars = sizeof(program::Program::cwdText) - 1;  // 25
constexpr size_t kDrivePart = 3;                                     // "A:\"
constexpr char kElided[] = "...";

// The first character boundary at or after `from`, so that a cut never halves a
// double-byte character.
size_t BoundaryFrom(const char* path, size_t from) {
  // Steps from the start of the path, since a trail byte alone can look like a lead byte.
  size_t i = 0;
  while (i < from && path[i] != '\0') i += platform::SjisLead(uint8_t(path[i])) ? 2 : 1;
  return i;
}

}  // namespace

void ReadCwdText(program::Program& prog) {
  char path[68] = {};
  int drive = platform::DosGetDrive(prog.platform);
  path[0] = char('A' + drive);
  path[1] = ':';
  path[2] = '\\';
  // A failed call leaves the earlier text in cwdText.
  if (platform::DosGetCurDir(prog.platform, 0, path + kDrivePart) != 0) return;
  size_t length = std::strlen(path);
  char* out = prog.cwdText;
  if (length <= kCwdChars) {
    std::memcpy(out, path, length + 1);
    return;
  }
  size_t room = kCwdChars - kDrivePart - (sizeof kElided - 1);
  // A 30-byte path with 19 bytes of room is cut at 11, or at 12 when byte 11 is a trail byte.
  size_t from = std::min(BoundaryFrom(path, length - room), length);
  std::memcpy(out, path, kDrivePart);
  std::memcpy(out + kDrivePart, kElided, sizeof kElided - 1);
  std::memcpy(out + kDrivePart + sizeof kElided - 1, path + from, length - from + 1);
}

}  // namespace zovi::display
