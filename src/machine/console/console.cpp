/*
 * Interprets a byte stream as characters and control codes and draws it into text VRAM inside a
 * window. A waiting lead byte and the escape state are kept between calls, so a character or
 * sequence may be split across writes. Cursor and window are held zero-based, while SetWindow and
 * GotoXY take coordinates from 1. The cursor's copy in machine memory is brought up to date after
 * a batch of bytes, not after each one.
 */
#include "machine/console/console.h"

#include <algorithm>

#include "machine/chargen/ank.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"
#include "machine/console/console_services.h"
#include "machine/machine.h"

namespace zovi::machine::console {
namespace {

constexpr uint16_t kWorkRow = 0x0710, kWorkColumn = 0x071C;

using chargen::AppendUtf8;

}  // namespace

Console::Console(Machine& machine) : machine_(machine), vram_(machine.memory()) {
  // Gives the window its first bounds, which the drawing and cursor code relies on, before the
  // services are installed.
  SetLines(25);
  machine_.bios().setFkeyLine(1);
  InstallConsoleServices(machine_, *this);
}

void Console::Write(const uint8_t* bytes, size_t n) {
  // Mirroring is on just while Write runs and a receiver is set; a direct call to Output draws
  // without it.
  mirroring_ = bool(mirror_);
  Output(bytes, n);
  mirroring_ = false;
  if (!mirrorText_.empty()) {
    std::string text;
    // Emptied before the receiver is called, so a receiver that writes to the console again does
    // not send the same text twice.
    text.swap(mirrorText_);
    mirror_(text);
  }
}

void Console::Output(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) Feed(bytes[i]);
  SyncWorkBytes();
}

void Console::Feed(uint8_t b) {
  // An open sequence takes the byte ahead of the lead-byte and control tests.
  if (esc_ != Esc::None) return Escape(b);
  if (lead_) {
    // 81h then 40h is drawn as the pair 8140h. If the second byte is no trail, the lead is drawn
    // alone and the second byte is handled as if it came fresh, so a line feed there still works.
    uint8_t lead = lead_;
    lead_ = 0;
    if (chargen::IsSjisTrail(b)) return PutDoubleByte(uint16_t(lead << 8 | b));
    PutAnk(lead);  // a lead byte without a trail shows as itself
  }
  if (b < 0x20) return Control(b);
  if (kanji_ && chargen::IsSjisLead(b)) {
    lead_ = b;
    return;
  }
  PutAnk(b);
}

void Console::Control(uint8_t b) {
  switch (b) {
    case 0x07:
      ++beeps_;
      return;
    case 0x08:
      return Backspace();
    case 0x09:
      if (mirroring_) mirrorText_ += '\t';
      return Tab();
    case 0x0A:
      if (mirroring_) mirrorText_ += '\n';
      return LineFeed();
    case 0x0B:
      return MoveTo(col_, row_ - 1);
    // MoveTo limits the row, so at the window's top the cursor stays and nothing scrolls.
    case 0x0C:
      return Advance();
    case 0x0D:
      col_ = window_.left;
      return;
    case 0x1A:
      return ClearScreen();
    case 0x1B:
      esc_ = Esc::Start;
      return;
    case 0x1E:
      return MoveTo(window_.left, window_.top);
  }
  // Control codes without an action are drawn as characters of the ANK set.
  PutAnk(b);
}

void Console::PutAnk(uint8_t code) {
  // ASCII goes to the mirror unchanged, so 5Ch arrives as a backslash although the screen shows a
  // yen sign.
  if (mirroring_) EmitMirror(code >= 0x20 && code <= 0x7E ? code : chargen::AnkUnicode(code));
  PutCell(code);
  Advance();
}

void Console::PutDoubleByte(uint16_t sjis) {
  uint16_t jis = chargen::SjisToJis(sjis);
  if (mirroring_) EmitMirror(machine_.chargen().Unicode(jis));
  uint16_t word = JisCellWord(jis);
  if (chargen::IsHalfWidthJis(jis)) {
    PutCell(word);
    return Advance();
  }
  // A full-width character must not be split over two lines: in the last column a blank is written
  // first and the cursor wraps. A window one column wide has no room to gain by wrapping, so it is
  // left out.
  if (col_ == window_.right && window_.right > window_.left) {
    PutCell(kBlankCode);
    Advance();
  }
  PutCell(word);
  Advance();
  if (col_ == window_.left && window_.right == window_.left) return;  // no room for a right half
  // Bit 7 of the code word tells the right half from the left.
  PutCell(word | 0x0080);
  Advance();
}

void Console::PutCell(uint16_t code) {
  vram_.Put(col_, row_, code, attr_);
}

void Console::EmitMirror(uint32_t codePoint) {
  // 0 means that no code point looks like the character, so nothing is added.
  if (codePoint) AppendUtf8(mirrorText_, codePoint);
}

void Console::Advance() {
  // Wraps at once, so the cursor does not rest beyond the right edge, and filling the window's
  // bottom right cell scrolls it.
  if (++col_ > window_.right) {
    col_ = window_.left;
    LineFeed();
  }
}

void Console::LineFeed() {
  if (row_ == window_.bottom) {
    ScrollUp(window_.top, 1);
  } else {
    ++row_;
  }
}

void Console::ReverseLineFeed() {
  if (row_ == window_.top) {
    ScrollDown(window_.top, 1);
  } else {
    --row_;
  }
}

// Moves the cursor without erasing, wraps to the end of the row above and stops at the window's
// top left cell.
void Console::Backspace() {
  if (col_ > window_.left) {
    --col_;
  } else if (row_ > window_.top) {
    col_ = window_.right;
    --row_;
  }
}

void Console::Tab() {
  // Stops are counted from the window's left edge: with left 0, column 10 goes to 16. A stop
  // beyond the right edge becomes the start of the next line.
  int next = window_.left + ((col_ - window_.left) / 8 + 1) * 8;
  if (next > window_.right) {
    col_ = window_.left;
    LineFeed();
  } else {
    col_ = next;
  }
}

// Takes zero-based screen positions and pulls them into the window. It leaves the work bytes
// alone, so callers outside a batch follow it with SyncWorkBytes.
void Console::MoveTo(int col0, int row0) {
  col_ = std::clamp(col0, window_.left, window_.right);
  row_ = std::clamp(row0, window_.top, window_.bottom);
}

void Console::ScrollUp(int fromRow0, int n) {
  // Goes from the top down so that a row is copied before it is overwritten: with n = 1, row 5
  // moves to 4 and then row 6 to 5.
  for (int row = fromRow0; row <= window_.bottom; ++row) {
    for (int col = window_.left; col <= window_.right; ++col) {
      if (row + n <= window_.bottom) {
        vram_.CopyCell(col, row + n, col, row);
      } else {
        vram_.Erase(col, row);
      }
    }
  }
}

void Console::ScrollDown(int fromRow0, int n) {
  // Goes from the bottom up for the same reason, as the sources now lie above their targets.
  for (int row = window_.bottom; row >= fromRow0; --row) {
    for (int col = window_.left; col <= window_.right; ++col) {
      if (row - n >= fromRow0) {
        vram_.CopyCell(col, row - n, col, row);
      } else {
        vram_.Erase(col, row);
      }
    }
  }
}

void Console::EraseCells(int row0, int fromCol0, int toCol0) {
  for (int col = fromCol0; col <= toCol0; ++col) vram_.Erase(col, row0);
}

Console::Rect Console::ScrollArea() const {
  // With 25 lines the last row is 23 when the function-key row is shown and 24 when it is not.
  return Rect{0, 0, kColumns - 1, lines_ - 1 - (fkeyShown_ ? 1 : 0)};
}

void Console::ClearScreen() {
  Rect area = ScrollArea();
  for (int row = area.top; row <= area.bottom; ++row) EraseCells(row, 0, kColumns - 1);
  // The whole scroll area was erased, but the cursor stays bound to the window and lands in its
  // top left cell.
  MoveTo(0, 0);
  DrawFkeyRow();
}

void Console::TextMode() {
  SetLines(25);
}

// A line-mode change clears all of text VRAM's screen rows and gives the window the whole
// scroll area.
void Console::SetLines(int lines) {
  lines_ = lines;
  for (int row = 0; row < kMaxRows; ++row) EraseCells(row, 0, kColumns - 1);
  // Needs the new lines_, and must precede MoveTo, which limits the cursor by this window.
  window_ = ScrollArea();
  MoveTo(0, 0);
  DrawFkeyRow();
  SyncWorkBytes();
}

void Console::ShowFkeyRow(bool shown) {
  // Taken before the flag changes, because FitWindow compares the window with the area as it was.
  Rect old = ScrollArea();
  fkeyShown_ = shown;
  machine_.bios().setFkeyLine(shown ? 1 : 0);
  // Erased whether the row joins or leaves the scroll area, so its former content does not stay
  // behind.
  EraseCells(lines_ - 1, 0, kColumns - 1);
  FitWindow(old);
  DrawFkeyRow();
}

// After the scroll area changed: a window that was the whole area follows it; any other is
// cut to the new area (or becomes the whole area when nothing of it is left).
void Console::FitWindow(Rect old) {
  Rect area = ScrollArea();
  Rect& w = window_;
  if (w.left == old.left && w.top == old.top && w.right == old.right && w.bottom == old.bottom) {
    w = area;
  } else {
    // The bottom is the edge that showing the key row changes. With the new bottom at 23, a window
    // over rows 10-24 is cut to 10-23, and one on row 24 alone becomes the whole area.
    w.bottom = std::min(w.bottom, area.bottom);
    if (w.top > w.bottom) w = area;
  }
  MoveTo(col_, row_);
}

bool Console::SetWindow(int left, int top, int right, int bottom) {
  Rect area = ScrollArea();
  // The limits are inclusive and count from 1, hence the + 1 on the zero-based area. A refused
  // window leaves the old one and the cursor as they were.
  if (left < 1 || top < 1 || left > right || top > bottom || right > area.right + 1 ||
      bottom > area.bottom + 1) {
    return false;
  }
  window_ = Rect{left - 1, top - 1, right - 1, bottom - 1};
  MoveTo(window_.left, window_.top);
  SyncWorkBytes();
  return true;
}

bool Console::GotoXY(int column, int row) {
  // Positions count from the window's corner: with window_.left at 10, column 1 is screen column
  // 10. Unlike MoveTo, a position outside is refused, not limited.
  int col0 = window_.left + column - 1, row0 = window_.top + row - 1;
  if (column < 1 || row < 1 || col0 > window_.right || row0 > window_.bottom) return false;
  col_ = col0;
  row_ = row0;
  SyncWorkBytes();
  return true;
}

void Console::ClearWindow() {
  for (int row = window_.top; row <= window_.bottom; ++row)
    EraseCells(row, window_.left, window_.right);
  MoveTo(window_.left, window_.top);
  SyncWorkBytes();
}

// Writes four bytes a cell, code word then attribute word, low byte first, so a 3 x 2 rectangle
// needs 24 bytes at `out`. The bounds are those of the screen rows, not of the window.
bool Console::SaveRect(Rect r, uint8_t* out) const {
  if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom || r.right >= kColumns ||
      r.bottom >= kMaxRows) {
    return false;
  }
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      uint16_t code = vram_.Code(col, row), a = vram_.AttrWord(col, row);
      *out++ = uint8_t(code);
      *out++ = uint8_t(code >> 8);
      *out++ = uint8_t(a);
      *out++ = uint8_t(a >> 8);
    }
  }
  return true;
}

// Expects the layout SaveRect writes, for a rectangle of the same size, and leaves the cursor
// where it is.
bool Console::RestoreRect(Rect r, const uint8_t* in) {
  if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom || r.right >= kColumns ||
      r.bottom >= kMaxRows) {
    return false;
  }
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      vram_.PutWords(col, row, uint16_t(in[0] | in[1] << 8), uint16_t(in[2] | in[3] << 8));
      in += 4;
    }
  }
  return true;
}

// Stores the zero-based screen position, not the one relative to the window.
void Console::SyncWorkBytes() {
  machine_.memory().Write8(FarPtr{0, kWorkRow}, uint8_t(row_));
  machine_.memory().Write8(FarPtr{0, kWorkColumn}, uint8_t(col_));
}

}  // namespace zovi::machine::console
