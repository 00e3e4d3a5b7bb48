/*
 * Copies, clears and puts back the screen rectangles one line at a time, all through ForEachLine.
 * The same walk adds up the buffer size, so size, offsets and screen addresses all follow from
 * kRects and kPlanes. A restore needs a buffer filled by an earlier save.
 */
#include "browser/drive_box_graphics.h"

#include "platform/far_memory.h"
#include "platform/graphics.h"

namespace zovi::browser {
namespace {

constexpr int kBytesPerLine = 80;

struct Rect {
  int firstLine;
  int lines;
  int firstByte;
  int bytes;
};

constexpr Rect kRects[] = {{168, 32, 28, 22}, {232, 64, 13, 54}};
constexpr uint16_t kPlanes[] = {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen};
// Sizes the line buffers on the stack, so it must be no smaller than the largest byte count in
// kRects.
constexpr int kWidestRect = 54;

platform::FarPtr LineAt(uint16_t plane, const Rect& r, int line) {
  return platform::FarPtr{
      plane, static_cast<uint16_t>((r.firstLine + line) * kBytesPerLine + r.firstByte)};
}

// Visits every line of both rectangles in every plane, with the place of that line in the
// buffer, in one fixed order so that saving and restoring agree.
template <typename Fn>
void ForEachLine(Fn fn) {
  int offset = 0;
  for (uint16_t plane : kPlanes) {
    for (const Rect& r : kRects) {
      for (int line = 0; line < r.lines; ++line) {
        fn(LineAt(plane, r, line), r.bytes, offset);
        offset += r.bytes;
      }
    }
  }
}

}  // namespace

// 32 * 22 + 64 * 54 = 4160 bytes a plane, 12480 for the three.
int DriveBoxGraphicsBytes() {
  int total = 0;
  ForEachLine([&](platform::FarPtr, int bytes, int) { total += bytes; });
  return total;
}

void SaveDriveBoxGraphics(platform::Platform& p, platform::FarPtr buffer) {
  ForEachLine([&](platform::FarPtr at, int bytes, int offset) {
    uint8_t line[kWidestRect];
    platform::GfxReadBlock(p, at, line, bytes);
    platform::PokeBlock(p, buffer + offset, line, bytes);
  });
}

void BlankDriveBoxGraphics(platform::Platform& p) {
  ForEachLine([&](platform::FarPtr at, int bytes, int) { platform::GfxFill(p, at, 0, bytes); });
}

void RestoreDriveBoxGraphics(platform::Platform& p, platform::FarPtr buffer) {
  ForEachLine([&](platform::FarPtr at, int bytes, int offset) {
    uint8_t line[kWidestRect];
    platform::PeekBlock(p, buffer + offset, line, bytes);
    platform::GfxWriteBlock(p, at, line, bytes);
  });
}

}  // namespace zovi::browser
