#pragma once
// The MS-DOS console driver of the PC-98: cursor, window, current attribute, Shift-JIS
// output into text VRAM, control characters, escape sequences, scrolling and the
// function-key row.
//
// Screen: 80 columns, 25 rows (20 in 20-line mode). While the function-key row is shown
// the last row holds the labels and never scrolls. Output stays inside the window, which is
// the whole scroll area unless int DCh CL=E0h AH=01h (console_services.h) narrows it; the
// cursor is always inside it. Escape-sequence positions are screen positions, clamped into
// the window.
//
// Bytes: 20h-7Fh, 80h, A0h-DFh, FDh-FFh one ANK cell; lead 81h-9Fh / E0h-FCh plus a trail
// byte a full-width character in two cells, or one cell for JIS rows 9-11 (Shift-JIS
// 8540h-869Eh). A full-width character that would start in the window's last column leaves a
// space there and goes to the next row.
//
// Control bytes: 07h BEL beep; 08h BS left (from the first column to the last of the row
// above, not above the top); 09h TAB to the next column 9, 17, ... of the window (past the
// last, the next row); 0Ah LF down, scrolling the window at its bottom; 0Bh up (no scroll);
// 0Ch right (wrapping); 0Dh CR first column; 1Ah clear the screen; 1Bh ESC; 1Eh home. Any
// other 00h-1Fh shows its ANK glyph.
//
// Escape sequences (screen rows and columns, 1-based; a missing parameter is 0, and 0 is 1
// for motion):
//   ESC[>1h / ESC[>1l   hide / show the function-key row (0000:0711h 00h / 01h)
//   ESC[>3h / ESC[>3l   20 / 25 lines, screen cleared, cursor home
//   ESC[>5h / ESC[>5l   hide / show the cursor
//   ESC[2J  clear the screen (function-key row redrawn);  ESC[J, [0J  cursor to end;  [1J
//           start to cursor
//   ESC[K, [0K / [1K / [2K   erase to the row's end / from its start / the whole row
//   ESC[r;cH, ESC[r;cf   cursor to row r, column c;  ESC[nA [nB [nC [nD  up/down/right/left
//   ESC[nL / ESC[nM   insert / delete n rows at the cursor row, cursor to the first column
//   ESC[s / ESC[u   save / restore cursor and attribute;  ESC[...m   attributes
//   ESC=rc   cursor to row r-1Fh, column c-1Fh;  ESC D / E / M  down (scroll) / CR LF / up
//   (scroll down);  ESC*  as 1Ah;  ESC)0 / ESC)3  kanji / graphic mode
// Unknown sequences end at their final letter and are ignored.
//
// DOS work bytes kept: cursor row 0000:0710h, column 0000:071Ch, function-row state 0711h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "machine/console/fkey_table.h"
#include "machine/console/text_vram.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::console {

class Console {
 public:
  // Screen rectangle, 0-based, both ends included.
  struct Rect {
    int left, top, right, bottom;
  };

  explicit Console(Machine& machine);

  // Standard output of DOS programs: interpreted, and its printable text (as UTF-8) passed to
  // the mirror when one is set.
  void Write(const uint8_t* bytes, size_t n);
  void Write(std::string_view text) {
    Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  void SetMirror(std::function<void(std::string_view)> mirror) { mirror_ = std::move(mirror); }
  // The same interpretation without the mirror (the console services' own output).
  void Output(const uint8_t* bytes, size_t n);

  // Services with no escape sequence (1-based positions).
  void TextMode();
  bool SetWindow(int left, int top, int right, int bottom);  // screen; false: ignored
  bool GotoXY(int column, int row);                          // window; false: ignored
  int WhereX() const { return col_ - window_.left + 1; }
  int WhereY() const { return row_ - window_.top + 1; }
  void ClearWindow();
  void SetAttribute(uint8_t a) { attr_ = a; }
  uint8_t attribute() const { return attr_; }
  // Codes and attributes of a screen rectangle, 4 bytes a cell (code word, attribute word),
  // row by row; false when the rectangle is not on the screen.
  bool SaveRect(Rect r, uint8_t* out) const;
  bool RestoreRect(Rect r, const uint8_t* in);
  static size_t RectBytes(Rect r) {
    return size_t(r.right - r.left + 1) * (r.bottom - r.top + 1) * 4;
  }

  // Display state for the compositor and tests.
  int lines() const { return lines_; }
  bool fkeyRowShown() const { return fkeyShown_; }
  bool cursorShown() const { return cursorShown_; }
  int cursorColumn0() const { return col_; }
  int cursorRow0() const { return row_; }
  Rect window() const { return window_; }
  int beeps() const { return beeps_; }

  FkeyTable& fkeys() { return fkeys_; }
  // Redraws the function-key row from the table (when shown).
  void DrawFkeyRow();

 private:
  // Byte interpretation.
  void Feed(uint8_t b);
  void Control(uint8_t b);
  void PutAnk(uint8_t code);
  void PutDoubleByte(uint16_t sjis);
  void PutCell(uint16_t code);
  void EmitMirror(uint32_t codePoint);
  // Escape sequences (escape.cpp).
  void Escape(uint8_t b);
  void EscapeStart(uint8_t b);
  void Csi(char final);
  void CsiPrivate(char final, int n);
  void SelectAttributes();
  void EraseInDisplay(int mode);
  void EraseInLine(int mode);
  // Cursor and scrolling.
  void Advance();
  void LineFeed();
  void ReverseLineFeed();
  void Backspace();
  void Tab();
  void MoveTo(int col0, int row0);  // clamped into the window
  void ScrollUp(int fromRow0, int n);
  void ScrollDown(int fromRow0, int n);
  void EraseCells(int row0, int fromCol0, int toCol0);
  void ClearScreen();
  void SetLines(int lines);
  void ShowFkeyRow(bool shown);
  Rect ScrollArea() const;
  void FitWindow(Rect oldArea);
  void SyncWorkBytes();
  int Param(size_t i, int dflt) const;

  Machine& machine_;
  TextVram vram_;
  FkeyTable fkeys_;
  std::function<void(std::string_view)> mirror_;
  std::string mirrorText_;
  bool mirroring_ = false;

  int lines_ = 25;
  bool fkeyShown_ = true;
  bool cursorShown_ = true;
  bool kanji_ = true;
  Rect window_{0, 0, kColumns - 1, 23};
  int col_ = 0, row_ = 0;
  uint8_t attr_ = kNormalAttr;
  int savedCol_ = 0, savedRow_ = 0;
  uint8_t savedAttr_ = kNormalAttr;
  int beeps_ = 0;

  // Input state between bytes.
  uint8_t lead_ = 0;  // a Shift-JIS lead byte waiting for its trail
  enum class Esc { None, Start, Csi, PosRow, PosCol, Charset } esc_ = Esc::None;
  std::string csi_;
  uint8_t posRow_ = 0;
};

}  // namespace zovi::machine::console
