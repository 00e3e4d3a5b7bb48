// The drive selection box. A letter key or a click on a letter chooses at once; any other
// key and the right button close the box on the letter shown, the right button once it is
// up again. A drive that cannot be read is reported by the critical-error handler and never
// becomes current.
#include "browser/drive_box.h"

#include <cctype>

#include "browser/drive_box_graphics.h"
#include "diskerr/drive_probe.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "program/graphic_labels.h"
#include "program/program.h"
#include "program/shutdown.h"

namespace zovi::browser {
namespace {

// Text saved under the box: columns 12 to 70, rows 11 to 19, four bytes a cell.
constexpr int kSaveLeft = 12, kSaveTop = 11, kSaveRight = 70, kSaveBottom = 19;
constexpr int kSaveBytes = (kSaveRight - kSaveLeft + 1) * (kSaveBottom - kSaveTop + 1) * 4;

constexpr int kLetterColumn = 44, kLetterRow = 12;
constexpr uint16_t kAttrWhite = 0x0F;

// Shift-JIS line-drawing pieces, two columns each.
constexpr const char kHorizontal[] = "\x86\xA7";
constexpr const char kVertical[] = "\x86\xA9";
constexpr const char kTopLeft[] = "\x86\xB1";
constexpr const char kTopRight[] = "\x86\xB5";
constexpr const char kBottomLeft[] = "\x86\xB9";
constexpr const char kBottomRight[] = "\x86\xBD";

// The pointer moves along the row of letters only; each letter cell is 16 dots wide.
constexpr int kLettersX = 112, kLettersRight = 520, kLettersY = 256, kLettersBottom = 272;
constexpr int kLetterDots = 16;
// The program's normal pointer range, given back on the way out.
constexpr int kRangeLeft = 8, kRangeRight = 631, kRangeTop = 48, kRangeBottom = 399;

struct OpenBox {
  int cursorX = 1, cursorY = 1;
  platform::MouseSample pointer;
  uint16_t graphicsSeg = 0;  // 0: graphics not kept
  uint16_t textSeg = 0;
};

uint16_t Paragraphs(int bytes) {
  return static_cast<uint16_t>((bytes + 15) / 16);
}

uint16_t AllocOrDie(program::Program& prog, int bytes) {
  uint16_t seg = 0;
  if (platform::DosAllocMem(prog.platform, Paragraphs(bytes), seg) != 0) {
    platform::ConPuts(prog.platform, "malloc error\r\n");
    program::Shutdown(prog, program::kExitMemory);
  }
  return seg;
}

// The text under the box goes into a block of DOS memory, like every buffer the program
// obtains; the console copies a rectangle through a buffer of its own.
void SaveText(platform::Platform& p, uint16_t seg) {
  uint8_t cells[kSaveBytes];
  platform::ConSaveRect(p, kSaveLeft, kSaveTop, kSaveRight, kSaveBottom, cells);
  platform::PokeBlock(p, platform::FarPtr{seg, 0}, cells, sizeof cells);
}

void RestoreText(platform::Platform& p, uint16_t seg) {
  uint8_t cells[kSaveBytes];
  platform::PeekBlock(p, platform::FarPtr{seg, 0}, cells, sizeof cells);
  platform::ConRestoreRect(p, kSaveLeft, kSaveTop, kSaveRight, kSaveBottom, cells);
}

void FrameLine(platform::Platform& p, int x, int y, const char* left, int n, const char* right) {
  platform::ConGotoXY(p, x, y);
  platform::ConPuts(p, left);
  for (int i = 0; i < n; ++i) platform::ConPuts(p, kHorizontal);
  platform::ConPuts(p, right);
}

void TextLine(platform::Platform& p, int x, int y, const char* inside) {
  platform::ConGotoXY(p, x, y);
  platform::ConPuts(p, kVertical);
  platform::ConPuts(p, inside);
  platform::ConPuts(p, kVertical);
}

void DrawBoxes(platform::Platform& p) {
  static constexpr char kBlank52[] = "                                                    ";
  platform::ConSetAttr(p, kAttrWhite);
  FrameLine(p, 28, 11, kTopLeft, 10, kTopRight);
  TextLine(p, 28, 12, "      Drive?  X:    ");
  FrameLine(p, 28, 13, kBottomLeft, 10, kBottomRight);
  FrameLine(p, 13, 15, kTopLeft, 26, kTopRight);
  TextLine(p, 13, 16, kBlank52);
  TextLine(p, 13, 17, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z ");
  TextLine(p, 13, 18, kBlank52);
  FrameLine(p, 13, 19, kBottomLeft, 26, kBottomRight);
}

void ShowLetter(platform::Platform& p, int drive) {
  platform::ConGotoXY(p, kLetterColumn, kLetterRow);
  platform::ConPrintf(p, "%c", 'A' + drive);
}

bool Mouse(const program::Program& prog) {
  return (prog.runFlags & program::RF_MOUSE) != 0;
}

void WaitLeftUp(platform::Platform& p) {
  while (platform::MouseRead(p).left) {
  }
}

// The right button closes the box when it goes down; it must be up again before the box
// is gone, or the main loop would take the same press as "the folder above".
void WaitRightUp(platform::Platform& p) {
  while (platform::MouseRead(p).right) {
  }
}

int LogicalDrives(platform::Platform& p) {
  return platform::DosSetDrive(p, platform::DosGetDrive(p));
}

// What the choosing loop ends with.
enum class Choice { Drive, NotALetter, Refused };

// A key typed in the box: a letter names a drive, which is taken when it exists.
Choice TakeKey(platform::Platform& p, int& drive) {
  const int ch = platform::KbdWaitKey(p) & 0xFF;
  if (ch >= 0x80 || !std::isalpha(ch)) return Choice::NotALetter;
  drive = std::toupper(ch) - 'A';
  return drive < LogicalDrives(p) ? Choice::Drive : Choice::Refused;
}

Choice ChooseWithMouse(platform::Platform& p, int& drive) {
  WaitLeftUp(p);
  for (;;) {
    if (platform::DosKeyWaiting(p)) {
      const Choice c = TakeKey(p, drive);
      if (c == Choice::Refused) platform::ConSetCursor(p, 0);
      return c;
    }
    const platform::MouseSample m = platform::MouseRead(p);
    if (m.right) {
      WaitRightUp(p);
      return Choice::Drive;
    }
    if (m.left) {
      drive = (m.x - kLettersX) / kLetterDots;
      return Choice::Drive;
    }
  }
}

void Choose(program::Program& prog, int entryDrive) {
  platform::Platform& p = prog.platform;
  int drive = entryDrive;
  for (;;) {
    ShowLetter(p, drive);
    platform::ConGotoXY(p, kLetterColumn, kLetterRow);
    const Choice c = Mouse(prog) ? ChooseWithMouse(p, drive) : TakeKey(p, drive);
    if (c == Choice::Refused) continue;
    if (c == Choice::Drive) ShowLetter(p, drive);
    // Select it and see whether it can be read; the critical-error handler reports a
    // drive that cannot.
    if (diskerr::ProbeDrive(prog, drive) == 0) return;
    platform::DosSetDrive(p, entryDrive);
    drive = entryDrive;
  }
}

OpenBox Open(program::Program& prog) {
  platform::Platform& p = prog.platform;
  OpenBox box;
  box.cursorX = platform::ConWhereX(p);
  box.cursorY = platform::ConWhereY(p);
  if (prog.runFlags & program::RF_NO_GRAPHICS) {
    box.graphicsSeg = AllocOrDie(prog, DriveBoxGraphicsBytes());
    SaveDriveBoxGraphics(p, platform::FarPtr{box.graphicsSeg, 0});
  }
  BlankDriveBoxGraphics(p);
  if (Mouse(prog)) {
    box.pointer = platform::MouseRead(p);
    platform::MouseSetPos(p, 320, 200);
    platform::MouseSetRange(p, kLettersX, kLettersRight, kLettersY, kLettersBottom);
  }
  platform::ConWindow(p, 1, 1, 80, 24);
  box.textSeg = AllocOrDie(prog, kSaveBytes);
  SaveText(p, box.textSeg);
  DrawBoxes(p);
  return box;
}

void Close(program::Program& prog, const OpenBox& box) {
  platform::Platform& p = prog.platform;
  platform::ConSetCursor(p, 0);
  if (box.graphicsSeg != 0) {
    RestoreDriveBoxGraphics(p, platform::FarPtr{box.graphicsSeg, 0});
    platform::DosFreeMem(p, box.graphicsSeg);
  }
  RestoreText(p, box.textSeg);
  platform::DosFreeMem(p, box.textSeg);
  platform::ConWindow(p, 1, 18, 80, 23);
  platform::ConGotoXY(p, box.cursorX, box.cursorY);
  if (Mouse(prog)) {
    platform::MouseSetRange(p, kRangeLeft, kRangeRight, kRangeTop, kRangeBottom);
    platform::MouseSetPos(p, box.pointer.x, box.pointer.y);
    WaitLeftUp(p);
  }
  program::DrawGraphicLabels(prog);
}

}  // namespace

void SelectDrive(program::Program& prog) {
  const OpenBox box = Open(prog);
  const int entryDrive = platform::DosGetDrive(prog.platform);
  platform::ConSetCursor(prog.platform, 1);
  Choose(prog, entryDrive);
  Close(prog, box);
}

}  // namespace zovi::browser
