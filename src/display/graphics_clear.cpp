/*
 * Fills the four graphics planes with zeros, and on the way out also asks for a redraw through the
 * control block flags. That request depends only on RF_DRIVER_FOUND, so it is made even when
 * RF_NO_GRAPHICS skipped the clearing.
 */
#include "display/graphics_clear.h"

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "playback/control_block.h"

namespace zovi::display {
namespace {

constexpr uint16_t kPlanes[4] = {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen,
                                 platform::kGvramIntensity};
// 400 lines of 80 bytes.
constexpr size_t kPlaneBytes = 32000;

}  // namespace

void ClearGraphics(program::Program& prog) {
  if (prog.runFlags & program::RF_NO_GRAPHICS) return;
  bool mouse = prog.runFlags & program::RF_MOUSE;
  if (mouse) platform::MouseHide(prog.platform);
  for (uint16_t seg : kPlanes)
    platform::GfxFill(prog.platform, platform::FarPtr{seg, 0}, 0, kPlaneBytes);
  if (mouse) platform::MouseShow(prog.platform);
}

void ClearGraphicsForExit(program::Program& prog) {
  ClearGraphics(prog);
  if (prog.runFlags & program::RF_DRIVER_FOUND) {
    playback::SetCbFlags(prog, playback::CB_DISPLAY_ON | playback::CB_REDRAW);
  }
}

}  // namespace zovi::display
