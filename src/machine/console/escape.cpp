// Escape sequences of the console (the list is in console.h).
#include <algorithm>
#include <cstdlib>

#include "machine/console/console.h"

namespace zovi::machine::console {
namespace {

// ESC[30m-37m colour bits in ANSI order: black, red, green, yellow, blue, magenta, cyan, white.
constexpr uint8_t kAnsiColourBits[8] = {0x00, 0x40, 0x80, 0xC0, 0x20, 0x60, 0xA0, 0xE0};

// Digits, ';', '>' and '?' lie below 40h, so they are collected as parameters and a letter ends
// the sequence.
bool IsFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

// Takes one byte per call; esc_ remembers between calls what the next byte means.
void Console::Escape(uint8_t b) {
  switch (esc_) {
    case Esc::Start:
      return EscapeStart(b);
    case Esc::Csi:
      if (IsFinal(b)) {
        esc_ = Esc::None;
        // Csi reads its parameters from csi_, so the text is cleared only afterwards. Past 32
        // bytes further text is dropped, but the final letter still ends the sequence.
        Csi(char(b));
        csi_.clear();
      } else if (csi_.size() < 32) {
        csi_ += char(b);
      }
      return;
    case Esc::PosRow:
      posRow_ = b;
      esc_ = Esc::PosCol;
      return;
    case Esc::PosCol:
      esc_ = Esc::None;
      // 20h stands for row or column 0, so the bytes 25h, 2Ah give row 5, column 10, 0-based.
      // Smaller bytes go negative and MoveTo clamps them.
      return MoveTo(b - 0x20, posRow_ - 0x20);
    case Esc::Charset:
      esc_ = Esc::None;
      if (b == '0') kanji_ = true;
      if (b == '3') kanji_ = false;
      return;
    case Esc::None:
      return;
  }
}

void Console::EscapeStart(uint8_t b) {
  // One-letter and unknown sequences are finished after this byte; those needing more bytes set a
  // new state below.
  esc_ = Esc::None;
  switch (b) {
    case '[':
      esc_ = Esc::Csi;
      csi_.clear();
      return;
    case '=':
      esc_ = Esc::PosRow;
      return;
    case ')':
      esc_ = Esc::Charset;
      return;
    case 'D':
      return LineFeed();
    case 'E':
      col_ = window_.left;
      return LineFeed();
    case 'M':
      return ReverseLineFeed();
    case '*':
      return ClearScreen();
  }
}

// Parameter i of the collected text ("12;5" -> 12, 5); `dflt` when missing or empty.
int Console::Param(size_t i, int dflt) const {
  // A leading '>' or '?' is not part of the first number.
  size_t start = (!csi_.empty() && (csi_[0] == '>' || csi_[0] == '?')) ? 1 : 0;
  for (size_t k = 0; k < i; ++k) {
    start = csi_.find(';', start);
    if (start == std::string::npos) return dflt;
    ++start;
  }
  // For ";5" parameter 0 starts at the ';' and yields dflt, while parameter 1 yields 5. atoi stops
  // at the next ';'.
  if (start >= csi_.size() || csi_[start] < '0' || csi_[start] > '9') return dflt;
  return std::atoi(csi_.c_str() + start);
}

void Console::Csi(char final) {
  if (!csi_.empty() && csi_[0] == '>') return CsiPrivate(final, Param(0, 0));
  // A motion or row count of 0 acts as 1; J and K read the parameter again because 0 is a mode of
  // its own there.
  int n = std::max(1, Param(0, 1));
  switch (final) {
    case 'H':
    case 'f':
      return MoveTo(std::max(1, Param(1, 1)) - 1, std::max(1, Param(0, 1)) - 1);
    case 'A':
      return MoveTo(col_, row_ - n);
    case 'B':
      return MoveTo(col_, row_ + n);
    case 'C':
      return MoveTo(col_ + n, row_);
    case 'D':
      return MoveTo(col_ - n, row_);
    case 'J':
      return EraseInDisplay(Param(0, 0));
    case 'K':
      return EraseInLine(Param(0, 0));
    case 'L':
      col_ = window_.left;
      // The count is held to the rows from the cursor to the window's bottom: with bottom 23 and
      // row 20, n = 10 becomes 4.
      return ScrollDown(row_, std::min(n, window_.bottom - row_ + 1));
    case 'M':
      col_ = window_.left;
      return ScrollUp(row_, std::min(n, window_.bottom - row_ + 1));
    case 's':
      savedCol_ = col_, savedRow_ = row_, savedAttr_ = attr_;
      return;
    case 'u':
      attr_ = savedAttr_;
      // The window may have changed since the save, so the position is clamped again.
      return MoveTo(savedCol_, savedRow_);
    case 'm':
      return SelectAttributes();
  }
}

void Console::CsiPrivate(char final, int n) {
  if (final != 'h' && final != 'l') return;
  bool set = final == 'h';
  switch (n) {
    case 1:
      return ShowFkeyRow(!set);
    case 3:
      return SetLines(set ? 20 : 25);
    case 5:
      cursorShown_ = !set;
      return;
  }
}

void Console::SelectAttributes() {
  for (size_t i = 0;; ++i) {
    // A missing first parameter counts as 0, so ESC[m resets the attribute; a missing later one
    // gives -1 and ends the loop.
    int code = Param(i, i == 0 ? 0 : -1);
    if (code < 0) break;
    if (code == 0) attr_ = kNormalAttr;
    if (code == 2) attr_ |= attr::kVerticalLine;
    if (code == 4) attr_ |= attr::kUnderline;
    if (code == 5) attr_ |= attr::kBlink;
    if (code == 7) attr_ |= attr::kReverse;
    if (code == 8) attr_ &= uint8_t(~attr::kVisible);
    // Colours replace the colour bits and keep the effects: from E1h, 31 gives 41h, while 41 gives
    // 45h, with reverse added. A later 3x keeps that reverse bit; code 0 drops it.
    if (code >= 30 && code <= 37) attr_ = (attr_ & ~attr::kColourMask) | kAnsiColourBits[code - 30];
    if (code >= 40 && code <= 47) {
      attr_ = (attr_ & ~attr::kColourMask) | kAnsiColourBits[code - 40] | attr::kReverse;
    }
  }
}

void Console::EraseInDisplay(int mode) {
  if (mode == 2) return ClearScreen();
  // Modes 0 and 1 stay inside the window, include the cursor's own cell and leave the cursor where
  // it is.
  if (mode == 0) {
    EraseCells(row_, col_, window_.right);
    for (int row = row_ + 1; row <= window_.bottom; ++row)
      EraseCells(row, window_.left, window_.right);
  } else if (mode == 1) {
    for (int row = window_.top; row < row_; ++row) EraseCells(row, window_.left, window_.right);
    EraseCells(row_, window_.left, col_);
  }
}

void Console::EraseInLine(int mode) {
  if (mode == 0) EraseCells(row_, col_, window_.right);
  if (mode == 1) EraseCells(row_, window_.left, col_);
  if (mode == 2) EraseCells(row_, window_.left, window_.right);
}

}  // namespace zovi::machine::console
