#include "devices/device_screen.h"

#include "devices/device_lines.h"
#include "devices/device_names.h"
#include "devices/device_record.h"
#include "devices/device_table.h"
#include "display/keyboard_display.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "playback/devices_refresh.h"
#include "program/run_flags.h"
#include "program/shutdown.h"
#include "program/std_output.h"

namespace zovi::devices {
namespace {

// The text under the box, one column wider on each side so that a double-byte character
// cut by the box's edge comes back whole: columns 54 to 74, rows 10 to 21, 4 bytes a cell.
constexpr int kSaveLeft = 54, kSaveTop = 10, kSaveRight = 74, kSaveBottom = 21;
constexpr int kSaveBytes = (kSaveRight - kSaveLeft + 1) * (kSaveBottom - kSaveTop + 1) * 4;

// The box, and the places in it (box coordinates).
constexpr int kBoxLeft = 55, kBoxTop = 10, kBoxRight = 73, kBoxBottom = 21;
constexpr int kTitleColumn = 4, kLabelColumn = 2, kNameColumn = 12, kFirstPartRow = 2;

constexpr uint16_t kAttrFill = 0x201;     // blue, reverse
constexpr uint16_t kAttrTitle = 0x20F;    // white, reverse
constexpr uint16_t kAttrCurrent = 0x202;  // green, reverse: the current part's label
constexpr uint16_t kAttrText = 0x002;     // green

// Scan codes of the keys the screen answers.
constexpr uint8_t kScanReturn = 0x1C, kScanA = 0x1D, kScanSpace = 0x34;
constexpr uint8_t kScanUp = 0x3A, kScanLeft = 0x3B, kScanRight = 0x3C, kScanDown = 0x3D;
constexpr uint8_t kCharEsc = 0x1B;

// Each part's device name, in mouse dots: x 520..568, y 160 + 16k .. 175 + 16k.
constexpr int kNameX0 = 520, kNameX1 = 568, kNameY0 = 160, kNameRowDots = 16;

// The browser's window, where the console rests.
constexpr int kListTop = 18, kListBottom = 23;

enum class Outcome { None, Duplicate, Leave };
enum class Decision { Leave, NewTable, SongRecord };

struct Screen {
  program::Program& p;
  uint8_t selection[kParts] = {};
  int current = 0;
  Outcome outcome = Outcome::None;
  uint16_t savedSeg = 0;
};

void BoxWindow(platform::Platform& pf) {
  platform::ConWindow(pf, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
}

void DrawLabel(Screen& s, int part, uint16_t attr) {
  platform::ConGotoXY(s.p.platform, kLabelColumn, kFirstPartRow + part);
  platform::ConSetAttr(s.p.platform, attr);
  platform::ConPrintf(s.p.platform, "DEVICE %c:", 'A' + part);
}

// The name is padded to its full width so that a shorter name leaves nothing of a longer.
void DrawName(Screen& s, int part) {
  char name[kDeviceNameChars + 1];
  DeviceNameOf(s.p, s.selection[part], name);
  platform::ConGotoXY(s.p.platform, kNameColumn - 1, kFirstPartRow + part);
  platform::ConSetAttr(s.p.platform, kAttrText);
  platform::ConPrintf(s.p.platform, " %-7s", name);
}

// Blue spaces over the box, written under the whole-screen window so that the last cell
// does not scroll the box.
void FillBox(platform::Platform& pf) {
  char spaces[kBoxRight - kBoxLeft + 2] = {};
  for (int i = 0; i <= kBoxRight - kBoxLeft; ++i) spaces[i] = ' ';
  platform::ConNormalAttr(pf);
  platform::ConSetAttr(pf, kAttrFill);
  for (int row = kBoxTop; row <= kBoxBottom; ++row) {
    platform::ConGotoXY(pf, kBoxLeft, row);
    platform::ConPuts(pf, spaces);
  }
}

void Open(Screen& s) {
  platform::Platform& pf = s.p.platform;
  ReadDriverDevices(s.p, s.selection);
  if (platform::DosAllocMem(pf, uint16_t((kSaveBytes + 15) / 16), s.savedSeg) != 0) {
    program::PrintOut(s.p, "malloc error\r\n");
    program::Shutdown(s.p, program::kExitMemory);
  }
  platform::ConWindow(pf, 1, 1, 80, 24);
  uint8_t cells[kSaveBytes];
  platform::ConSaveRect(pf, kSaveLeft, kSaveTop, kSaveRight, kSaveBottom, cells);
  platform::PokeBlock(pf, platform::FarPtr{s.savedSeg, 0}, cells, sizeof cells);

  FillBox(pf);
  BoxWindow(pf);
  platform::ConGotoXY(pf, kTitleColumn, 1);
  platform::ConSetAttr(pf, kAttrTitle);
  platform::ConPuts(pf, "Device Select");
  for (int part = 0; part < kParts; ++part) {
    DrawLabel(s, part, part == 0 ? kAttrCurrent : kAttrText);
    DrawName(s, part);
  }
}

void Leave(Screen& s) {
  platform::Platform& pf = s.p.platform;
  platform::ConNormalAttr(pf);
  platform::ConWindow(pf, 1, 1, 80, 24);
  uint8_t cells[kSaveBytes];
  platform::PeekBlock(pf, platform::FarPtr{s.savedSeg, 0}, cells, sizeof cells);
  platform::ConRestoreRect(pf, kSaveLeft, kSaveTop, kSaveRight, kSaveBottom, cells);
  platform::ConWindow(pf, 1, kListTop, 80, kListBottom);
  platform::DosFreeMem(pf, s.savedSeg);
}

void MovePart(Screen& s, int to) {
  if (to < 0 || to >= kParts) return;
  DrawLabel(s, s.current, kAttrText);
  s.current = to;
  DrawLabel(s, s.current, kAttrCurrent);
  platform::ConSetAttr(s.p.platform, kAttrText);
}

void StepDevice(Screen& s, int part, int delta) {
  const int count = s.p.deviceCount;
  int d = s.selection[part] + delta;
  if (d < 0) d = count;
  if (d > count) d = 0;
  s.selection[part] = static_cast<uint8_t>(d);
  DrawName(s, part);
}

// Device 0 may stand on any number of parts; any other device on one part only.
bool HasDuplicates(const Screen& s) {
  for (int i = 0; i < kParts; ++i) {
    for (int j = i + 1; j < kParts; ++j) {
      if (s.selection[i] != 0 && s.selection[i] == s.selection[j]) return true;
    }
  }
  return false;
}

// Stores what was just sent; the screen stays open. The device lines behind the box are
// brought up to date first, and the box's window and cursor come back afterwards (the part
// mask redraw moves the window).
void StoreChoice(Screen& s, Decision d) {
  platform::Platform& pf = s.p.platform;
  const int x = platform::ConWhereX(pf), y = platform::ConWhereY(pf);
  playback::RefreshDevices(s.p);
  DrawDeviceLines(s.p);
  BoxWindow(pf);
  if (d == Decision::NewTable) {
    CreateDeviceTable(s.p);
  } else {
    StoreSongDevices(s.p);
  }
  platform::ConGotoXY(pf, x, y);
}

void Decide(Screen& s, Decision d) {
  if (HasDuplicates(s)) {
    s.outcome = Outcome::Duplicate;
    return;
  }
  SendDriverDevices(s.p, s.selection);
  if (d == Decision::Leave) {
    playback::RefreshDevices(s.p);
    s.outcome = Outcome::Leave;
    return;
  }
  StoreChoice(s, d);
}

void ActOnKey(Screen& s, uint8_t scan) {
  switch (scan) {
    case kScanUp:
      return MovePart(s, s.current - 1);
    case kScanDown:
      return MovePart(s, s.current + 1);
    case kScanLeft:
      return StepDevice(s, s.current, -1);
    case kScanRight:
      return StepDevice(s, s.current, +1);
    case kScanReturn:
      return Decide(s, Decision::Leave);
    case kScanA:
      return Decide(s, Decision::NewTable);
    case kScanSpace:
      return Decide(s, Decision::SongRecord);
    default:
      return;
  }
}

// Reads the mouse until the button is up; the last reading, with the position at release.
platform::MouseSample WaitReleased(platform::Platform& pf, int platform::MouseSample::*button) {
  platform::MouseSample m;
  do {
    m = platform::MouseRead(pf);
  } while (m.*button);
  return m;
}

void ActOnMouse(Screen& s) {
  platform::Platform& pf = s.p.platform;
  const platform::MouseSample m = platform::MouseRead(pf);
  if (m.right) {
    WaitReleased(pf, &platform::MouseSample::right);
    Decide(s, Decision::Leave);
  } else if (m.left) {
    const platform::MouseSample up = WaitReleased(pf, &platform::MouseSample::left);
    for (int part = 0; part < kParts; ++part) {
      const int top = kNameY0 + kNameRowDots * part;
      if (up.x >= kNameX0 && up.x <= kNameX1 && up.y >= top && up.y < top + kNameRowDots) {
        StepDevice(s, part, +1);
      }
    }
  }
}

}  // namespace

void SelectDevices(program::Program& p) {
  Screen s{p};
  Open(s);
  for (;;) {
    const uint16_t key = platform::KbdPollKey(p.platform);
    display::KeyboardPass(p);
    if (p.runFlags & program::RF_MOUSE) ActOnMouse(s);
    if ((key & 0xFF) == kCharEsc) break;
    if (key >> 8) ActOnKey(s, uint8_t(key >> 8));
    if (s.outcome == Outcome::Duplicate) {
      ShowBoxMessage(p, "Duplicate devices");
      s.outcome = Outcome::None;
    }
    if (s.outcome == Outcome::Leave) break;
  }
  Leave(s);
}

}  // namespace zovi::devices
