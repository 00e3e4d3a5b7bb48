#pragma once
// The directory list on the text screen: eight entries of ten columns per row, six rows
// (screen rows 18 to 23), the selected entry's name in reverse video. The cursor moves
// scroll the grid a row at a time; a move that does not scroll rewrites two cells only.
namespace zovi::program {
struct Program;
}

namespace zovi::browser {

constexpr int kListFirstRow = 18;  // screen row of list row 1
constexpr int kListRows = 6;
constexpr int kEntriesPerRow = 8;
constexpr int kEntriesShown = kListRows * kEntriesPerRow;
constexpr int kEntryColumns = 10;

// Draws every shown entry plainly, blanks the rest of the six rows, then the cursor.
void DrawFileList(program::Program& prog);
// Redraws the entry last highlighted plainly and the cursor entry highlighted.
void DrawListCursor(program::Program& prog);

void CursorLeft(program::Program& prog);
void CursorRight(program::Program& prog);
void CursorUp(program::Program& prog);
void CursorDown(program::Program& prog);
// Moves the cursor to entry `index` by single steps left or right, scrolling as they do.
void CursorTo(program::Program& prog, int index);

}  // namespace zovi::browser
