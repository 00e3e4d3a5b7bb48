/*
 * Repaints the status panel's changing fields at fixed positions, with the text window first
 * widened to rows 1 to 23, since positions count from the window's corner, and set to the list
 * rows at the end.
 */
#include "display/status.h"

#include <cstring>

#include "display/panel.h"
#include "platform/console.h"
#include "playback/controls.h"
#include "playback/play_state.h"

namespace zovi::display {
namespace {

void ShowState(program::Program& prog, const char* text) {
  platform::Platform& p = prog.platform;
  if (text == nullptr) return;
  if (std::strcmp(text, playback::kTextStopped) == 0) platform::ConSetAttr(p, kAttrStopped);
  if (std::strcmp(text, playback::kTextPlaying) == 0) platform::ConSetAttr(p, kAttrPlaying);
  platform::ConGotoXY(p, kStateColumn, kStateRow);
  platform::ConPuts(p, text);
}

void ShowValue(program::Program& prog, int row, int value) {
  platform::ConGotoXY(prog.platform, kValueColumn, row);
  // A sign and at least two digits: 5 gives +05, 0 gives +00, -12 gives -12.
  platform::ConPrintf(prog.platform, "%+03d", value);
}

}  // namespace

void UpdateStatus(program::Program& prog) {
  platform::Platform& p = prog.platform;
  platform::ConWindow(p, 1, 1, 80, 23);
  platform::ConNormalAttr(p);
  platform::ConGotoXY(p, kStateColumn, kStateRow);
  ShowState(prog, playback::PollPlayState(prog));
  platform::ConSetAttr(p, kAttrValue);
  ShowValue(prog, kSpeedRow, playback::StepBaseSpeed(prog, 0));
  // The sign is flipped for display, so a returned 5 shows as -05.
  ShowValue(prog, kVolumeRow, -playback::StepVolume(prog, 0));
  ShowValue(prog, kDetuneRow, playback::StepDetune(prog, 0));
  ReadCwdText(prog);
  platform::ConGotoXY(p, 54, kDirRow);
  // Padding to 26 columns, 54 to 79, wipes the tail of a longer directory shown before.
  platform::ConPrintf(p, "%-26s", prog.cwdText);
  platform::ConWindow(p, 1, kListTop, 80, kListBottom);
}

}  // namespace zovi::display
