#include "input/mouse_dispatch.h"

#include "browser/list_view.h"
#include "browser/navigation.h"
#include "input/key_dispatch.h"
#include "input/scroll_repeat.h"
#include "platform/far_memory.h"
#include "playback/controls.h"
#include "playback/part_selection.h"
#include "playback/play_selected.h"
#include "program/run_flags.h"
#include "program/shutdown.h"

namespace zovi::input {

namespace {

constexpr platform::FarPtr kShiftByte{0x0000, 0x053A};

bool In(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// Rows 6..8 of the panel: base speed, volume (+1 louder), detune.
void StepPanelValue(program::Program& p, int16_t y, int dir) {
  if (In(y, 80, 96)) {
    playback::StepBaseSpeed(p, dir);
  } else if (In(y, 97, 112)) {
    playback::StepVolume(p, dir);
  } else {
    playback::StepDetune(p, dir);
  }
}

// The letter n (1..8) of a row of eight letters from `left`, two cells apart; 0 in a gap.
int LetterAt(int16_t x, int left) {
  for (int n = 1; n <= 8; ++n) {
    if (In(x, left + 16 * (n - 1), left + 8 + 16 * (n - 1))) return n;
  }
  return 0;
}

constexpr int kEndLabel = 11;

// The label under x on the function-key line: 1..10, 11 for "END", 0 between labels.
int LabelAt(int16_t x) {
  static constexpr int kLeft[10] = {32, 88, 144, 200, 256, 336, 392, 448, 504, 560};
  for (int i = 0; i < 10; ++i) {
    if (In(x, kLeft[i], kLeft[i] + 40)) return i + 1;
  }
  return In(x, 616, 640) ? 11 : 0;
}

void SelectInList(program::Program& p, int16_t x, int16_t y) {
  int column = (x / 8) / 10, row = (y - 272) / 16;
  int index = row * 8 + column + p.fileList.top * 8;
  if (index >= p.fileList.count) return;
  p.fileList.cursor = static_cast<int16_t>(index);
  if (y >= 336) {
    browser::CursorUp(p);
    browser::CursorDown(p);
  }
  browser::DrawListCursor(p);
  if (p.fileList.entries[p.fileList.cursor].flags & program::DE_DIR) {
    browser::EnterSelected(p);
  } else {
    playback::PlaySelected(p);
  }
}

}  // namespace

void ClickDispatch(program::Program& p, int16_t x, int16_t y) {
  p.pdxLoadMode = 0;
  if (ScrollBar bar = ScrollBarAt(y); bar != ScrollBar::None) {
    PressScrollBar(p, bar);
  } else if (In(x, 592, 624) && In(y, 80, 128)) {
    StepPanelValue(p, y, +1);
  } else if (In(x, 544, 576) && In(y, 80, 128)) {
    StepPanelValue(p, y, -1);
  } else if (In(x, 384, 504) && In(y, 48, 64)) {
    if (int n = LetterAt(x, 384)) playback::TogglePartMask(p, n);
  } else if (In(x, 512, 632) && In(y, 48, 64)) {
    if (int n = LetterAt(x, 512)) playback::SelectPcmParts(p, n);
  } else if (In(y, 384, 400)) {
    // The labels act as their keys do, SHIFT giving f11..f20; "END" always quits.
    bool shift = platform::PeekByte(p.platform, kShiftByte) & 0x01;
    int label = LabelAt(x);
    if (label == kEndLabel) program::Shutdown(p, program::kExitNormal);
    if (label == 10 && shift) program::Shutdown(p, program::kExitNormal);
    if (label) FunctionKey(p, shift ? label + 10 : label);
  } else if (In(y, 272, 384)) {
    SelectInList(p, x, y);
  }
}

}  // namespace zovi::input
