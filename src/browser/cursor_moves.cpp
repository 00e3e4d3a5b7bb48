// Moving the selection through the list. Down and right keep one row below the cursor in
// view; up keeps one row above it while the grid is scrolled; left scrolls back only when
// the cursor leaves the first shown row. There is no wrap-around and no page jump.
#include "browser/file_list.h"
#include "browser/list_view.h"
#include "program/program.h"

namespace zovi::browser {
namespace {

int RowStart(const FileList& list) {
  return list.top * kEntriesPerRow;
}

void Step(int16_t& field, int by) {
  field = static_cast<int16_t>(field + by);
}

}  // namespace

void CursorLeft(program::Program& prog) {
  FileList& list = prog.fileList;
  if (list.cursor == 0) return;
  Step(list.cursor, -1);
  if (list.cursor < RowStart(list) && list.top >= 1) {
    Step(list.top, -1);
    DrawFileList(prog);
  } else {
    DrawListCursor(prog);
  }
}

void CursorRight(program::Program& prog) {
  FileList& list = prog.fileList;
  if (list.cursor + 1 >= list.count) return;
  Step(list.cursor, 1);
  if (list.cursor - RowStart(list) >= 40 && RowStart(list) + kEntriesPerRow < list.count) {
    Step(list.top, 1);
    DrawFileList(prog);
  } else {
    DrawListCursor(prog);
  }
}

void CursorUp(program::Program& prog) {
  FileList& list = prog.fileList;
  if (list.cursor < RowStart(list) + 16 && list.top >= 1) {
    Step(list.cursor, -kEntriesPerRow);
    Step(list.top, -1);
    DrawFileList(prog);
  } else if (list.cursor >= kEntriesPerRow) {
    Step(list.cursor, -kEntriesPerRow);
    DrawListCursor(prog);
  }
}

void CursorDown(program::Program& prog) {
  FileList& list = prog.fileList;
  const int start = RowStart(list);
  if (list.cursor - start >= 32 && list.count - start - kEntriesPerRow >= 32 &&
      list.cursor + kEntriesPerRow < list.count) {
    Step(list.cursor, kEntriesPerRow);
    Step(list.top, 1);
    DrawFileList(prog);
  } else if (list.cursor + kEntriesPerRow < list.count) {
    Step(list.cursor, kEntriesPerRow);
    DrawListCursor(prog);
  }
}

void CursorTo(program::Program& prog, int index) {
  FileList& list = prog.fileList;
  if (index < 0 || index >= list.count) return;
  while (list.cursor < index) CursorRight(prog);
  while (list.cursor > index) CursorLeft(prog);
}

}  // namespace zovi::browser
