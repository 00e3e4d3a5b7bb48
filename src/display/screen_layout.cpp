/*
 * Builds the whole first screen: graphics mode and palette, then the fixed text of the status
 * panel, then the values, names and title. Text goes through one console whose window and
 * attribute persist from call to call, so each step relies on what was set before it. It ends with
 * the window narrowed to the file list, which keeps list output off the panel.
 */
#include "display/screen_layout.h"

#include "display/graphics_clear.h"
#include "display/graphics_pages.h"
#include "display/palette.h"
#include "display/panel.h"
#include "display/title.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "playback/controls.h"
#include "program/graphic_labels.h"

namespace zovi::display {
namespace {

constexpr uint16_t kColourModePort = 0x6A;
constexpr uint8_t kMode640x400Colour = 0xC0;
constexpr char kMeterBlank[] = "                               ";            // 31
constexpr char kRule[] = "                                               ";  // 47
// Two cells a letter from column 49, so each letter stands under its own meter.
constexpr char kChannelLetters[] = "A B C D E F G H P Q R S T U V W ";

void PutAt(platform::Platform& p, int column, int row, const char* text) {
  platform::ConGotoXY(p, column, row);
  platform::ConPuts(p, text);
}

void SetUpGraphics(program::Program& prog) {
  platform::Platform& p = prog.platform;
  SelectGraphicsPages(prog);
  // 16-colour mode is set even with RF_NO_PALETTE; that flag spares just the palette entries.
  platform::OutPort(p, kColourModePort, 1);
  platform::GfxSetMode(p, kMode640x400Colour);
  if (!(prog.runFlags & program::RF_NO_PALETTE)) {
    SetDefaultPalette(prog);
    const program::BackColour& back = prog.backColour;
    // Must follow SetDefaultPalette, which makes entry 0 black.
    SetPaletteEntry(prog, 0, back.red, back.green, back.blue);
  }
  // Shown last, once mode and colours are in place.
  platform::GfxShow(p);
}

// The rule rows over the spectrum: red underlined, ending in one plain red cell.
void DrawRules(platform::Platform& p) {
  platform::ConSetAttr(p, kAttrRule);
  for (int row : {1, 2, 4}) PutAt(p, 1, row, kRule);
  platform::ConSetAttr(p, kAttrRuleEnd);
  for (int row : {1, 2, 4}) PutAt(p, 48, row, " ");
}

void DrawValueRows(program::Program& prog) {
  platform::Platform& p = prog.platform;
  // The label's 13 cells and the colon fill columns 50 to 63, putting the value at 64. %+03d
  // prints 5 as +05, so the range starts at 67; a three-digit value pushes it one cell right.
  platform::ConGotoXY(p, 50, kSpeedRow);
  platform::ConPrintf(p, "%-13s:%+03d%s", "BASE SPEED", playback::StepBaseSpeed(prog, 0),
                      "(-256..+256)");
  // The volume is negated to match the printed range: 20 shows as -20.
  platform::ConGotoXY(p, 50, kVolumeRow);
  platform::ConPrintf(p, "%-13s:%+03d%s", "BASE VOLUME", -playback::StepVolume(prog, 0),
                      "(-128..+000)");
  platform::ConGotoXY(p, 50, kDetuneRow);
  platform::ConPrintf(p, "%-13s:%+03d%s", "MASTER DETUNE", playback::StepDetune(prog, 0),
                      "(-768..+768)");
  platform::ConGotoXY(p, 50, kPdxRow);
  platform::ConPrintf(p, "%-13s:", "PDXNAME");
}

}  // namespace

void DrawScreenLayout(program::Program& prog) {
  platform::Platform& p = prog.platform;
  // The pointer stays hidden: start-up shows it again once the first screen is complete.
  if (prog.runFlags & program::RF_MOUSE) platform::MouseHide(p);
  SetUpGraphics(prog);
  platform::ConWindow(p, 1, 1, 80, 24);
  // The meter hook writes character codes without attributes, so these green spaces decide the
  // colour of its bars.
  platform::ConSetAttr(p, kAttrMeter);
  PutAt(p, 49, 2, kMeterBlank);
  PutAt(p, 49, 3, kMeterBlank);
  ClearGraphics(prog);
  platform::ConSetAttr(p, kAttrLabels);
  PutAt(p, 49, 4, kChannelLetters);
  program::DrawGraphicLabels(prog);
  DrawRules(p);
  // DrawRules leaves red set; without this the header and everything after it would be red.
  platform::ConNormalAttr(p);
  PutAt(p, 49, 1, kHeader);
  PutAt(p, 60, 5, "-STATUS-");
  DrawValueRows(prog);
  ShowPdxName(prog);
  // Sets the full window again, so the rows below do not depend on the one ShowPdxName leaves.
  platform::ConWindow(p, 1, 1, 80, 24);
  // Must run before the DIR line, which prints cwdText.
  ReadCwdText(prog);
  platform::ConGotoXY(p, 50, kDirRow);
  // 4 + 26 + 1 cells from column 50 end exactly at column 80, and the padding keeps the bracket
  // there for short paths.
  platform::ConPrintf(p, "DIR[%-26s]", prog.cwdText);
  PutAt(p, 59, 12, "-MDX TITLE-");
  ShowTitle(prog);
  platform::ConWindow(p, 1, 1, 80, 24);
  PutAt(p, 50, 16, kAuthorship);
  platform::ConWindow(p, 1, kListTop, 80, kListBottom);
}

}  // namespace zovi::display
