/*
 * Paints the scroll-bar bands and their words straight into the graphics planes, addressed at 80
 * bytes a line. The glyphs come from prog.smallFont through SmallLetter, so BuildSmallFont has to
 * run first. The mouse cursor is hidden while the planes are written and shown again at the end.
 */
#include "program/graphic_labels.h"

#include "app/small_font.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace zovi::program {
namespace {

constexpr int kBytesPerLine = 80;
constexpr uint8_t kDottedBand = 0xAA;

// Every second line of a scroll bar, across the whole width.
void DrawBar(Program& prog, int firstLine, int lastLine) {
  // Both ends are included: 256 to 272 gives nine lines, 256, 258 and so on up to 272.
  for (int line = firstLine; line <= lastLine; line += 2) {
    platform::GfxFill(prog.platform,
                      platform::FarPtr{platform::kGvramBlue, uint16_t(line * kBytesPerLine)},
                      kDottedBand, kBytesPerLine);
  }
}

// Letters written (not combined) into one plane, one byte column each, from `firstByte`.
void DrawWord(Program& prog, uint16_t plane, int firstByte, int topLine, const char* word) {
  for (int i = 0; word[i] != '\0'; ++i) {
    const uint8_t* glyph = program::SmallLetter(prog, word[i]);
    for (int row = 0; row < 8; ++row) {
      // The last row of "END" ends at 395 * 80 + 79 = 31679, so the offsets used here fit in 16
      // bits.
      uint16_t off = uint16_t((topLine + row) * kBytesPerLine + firstByte + i);
      platform::GfxWriteByte(prog.platform, platform::FarPtr{plane, off}, glyph[row]);
    }
  }
}

}  // namespace

void DrawGraphicLabels(Program& prog) {
  bool mouse = prog.runFlags & RF_MOUSE;
  if (mouse) platform::MouseHide(prog.platform);
  DrawBar(prog, 256, 272);
  DrawBar(prog, 368, 384);
  DrawWord(prog, platform::kGvramBlue, 39, 260, "UP");
  DrawWord(prog, platform::kGvramBlue, 38, 372, "DOWN");
  if (prog.envFlags & EF_MXR_RESIDENT) DrawWord(prog, platform::kGvramGreen, 0, 388, "MXR");
  if (mouse) {
    DrawWord(prog, platform::kGvramRed, 77, 388, "END");
    platform::MouseShow(prog.platform);
  }
}

}  // namespace zovi::program
