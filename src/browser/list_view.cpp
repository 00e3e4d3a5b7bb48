// Drawing the directory list and the selection.
#include "browser/list_view.h"

#include <cstring>

#include "browser/file_list.h"
#include "platform/console.h"
#include "program/program.h"

namespace zovi::browser {
namespace {

// Attribute words (colour in bits 0-3, effects in bits 8-11).
constexpr uint16_t kAttrDir = 0x0E;          // yellow
constexpr uint16_t kAttrSong = 0x03;         // cyan
constexpr uint16_t kAttrDirCursor = 0x20E;   // yellow, reverse
constexpr uint16_t kAttrSongCursor = 0x203;  // cyan, reverse
constexpr uint16_t kAttrWhite = 0x0F;

// The shown text of an entry: its name up to the first dot.
void BaseName(const DirEntry& e, char (&out)[kDirNameSize]) {
  std::strcpy(out, e.name);
  if (char* dot = std::strchr(out, '.')) *dot = '\0';
}

void WritePlain(program::Program& prog, const DirEntry& e) {
  platform::Platform& p = prog.platform;
  char base[kDirNameSize];
  BaseName(e, base);
  if (e.flags & DE_DIR) {
    platform::ConSetAttr(p, kAttrDir);
    platform::ConPrintf(p, ">%-8s ", base);
  } else {
    platform::ConSetAttr(p, kAttrSong);
    platform::ConPrintf(p, " %-8s ", base);
  }
}

void WriteHighlighted(program::Program& prog, const DirEntry& e) {
  platform::Platform& p = prog.platform;
  char base[kDirNameSize];
  BaseName(e, base);
  const bool dir = (e.flags & DE_DIR) != 0;
  platform::ConSetAttr(p, dir ? kAttrDir : kAttrWhite);
  platform::ConPuts(p, dir ? ">" : " ");
  platform::ConSetAttr(p, dir ? kAttrDirCursor : kAttrSongCursor);
  platform::ConPrintf(p, "%-8s", base);
  platform::ConSetAttr(p, kAttrWhite);
  platform::ConPuts(p, " ");
}

int FirstShown(const FileList& list) {
  return list.top * kEntriesPerRow;
}

// One past the last shown index; with an empty list "NoFile<" (entry 0) is shown.
int EndShown(const FileList& list) {
  const int end = list.count == 0 ? 1 : list.count;
  const int limit = FirstShown(list) + kEntriesShown;
  return end < limit ? end : limit;
}

bool IsShown(const FileList& list, int i) {
  return i >= FirstShown(list) && i < EndShown(list);
}

void GoToCell(program::Program& prog, int i) {
  const int p = i - FirstShown(prog.fileList);
  platform::ConGotoXY(prog.platform, (p % kEntriesPerRow) * kEntryColumns + 1,
                      p / kEntriesPerRow + 1);
}

void BlankRestOfRows(program::Program& prog) {
  platform::Platform& p = prog.platform;
  int y = platform::ConWhereY(p);
  int x = platform::ConWhereX(p);
  for (; y <= kListRows; ++y, x = 1) {
    char spaces[81];
    const int n = 80 - x + 1;
    std::memset(spaces, ' ', n);
    spaces[n] = '\0';
    platform::ConGotoXY(p, x, y);
    platform::ConPuts(p, spaces);
  }
}

}  // namespace

void DrawFileList(program::Program& prog) {
  FileList& list = prog.fileList;
  // One row more than the list, so the wrap after the sixth row does not scroll it.
  platform::ConWindow(prog.platform, 1, kListFirstRow, 80, kListFirstRow + kListRows);
  for (int i = FirstShown(list); i < EndShown(list); ++i) WritePlain(prog, list.entries[i]);
  BlankRestOfRows(prog);
  DrawListCursor(prog);
}

void DrawListCursor(program::Program& prog) {
  FileList& list = prog.fileList;
  platform::Platform& p = prog.platform;
  // The cell in the last column of the last row ends on the window's last cell, and the
  // console wraps (and so would scroll the list) right after it: the cells are written in
  // a window one row taller, as the whole list is, and the list window is set afterwards.
  platform::ConWindow(p, 1, kListFirstRow, 80, kListFirstRow + kListRows);
  if (IsShown(list, list.highlighted)) {
    GoToCell(prog, list.highlighted);
    WritePlain(prog, list.entries[list.highlighted]);
  }
  list.highlighted = list.cursor;
  GoToCell(prog, list.cursor);
  WriteHighlighted(prog, list.entries[list.cursor]);
  const int x = platform::ConWhereX(p);
  const int y = platform::ConWhereY(p);
  platform::ConWindow(p, 1, kListFirstRow, 80, kListFirstRow + kListRows - 1);
  platform::ConGotoXY(p, x, y);  // ignored after the last cell, which leaves the window
}

}  // namespace zovi::browser
