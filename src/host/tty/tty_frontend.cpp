/*
 * Runs the machine's screen, keyboard and mouse on a curses terminal. Opening only checks the
 * terminal and attaches to the machine; curses mode begins with the first frame that is due. From
 * then on Present renders cells and draws the rows that differ from the last screen shown, while
 * TakeInput turns waiting terminal keys and mouse reports into machine input. Both work in machine
 * time, and NextDue tells when the next of this timed work falls. Stop hands the terminal back.
 */
#include "host/tty/tty_frontend.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "host/tty/cell_renderer.h"
#include "host/tty/key_decoder.h"
#include "host/tty/terminal_guard.h"
#include "host/wheel.h"
#include "machine/bios/key_tables.h"
#include "machine/bios/keyboard.h"
#include "machine/clock.h"
#include "machine/console/console.h"
#include "machine/machine.h"
#include "machine/mouse/mouse.h"

namespace zovi::host::tty {
namespace {

// How long curses waits after an Esc byte for the rest of a function-key sequence before reporting
// a plain Esc.
constexpr int kEscDelayMs = 25;
constexpr int kEsc = 0x1B;

// Wide characters need a UTF-8 character type; a terminal run from a plain C locale still
// shows them when C.UTF-8 is there.
void UseUtf8Locale() {
  // Must run before newterm, since curses takes its character encoding from the locale in force
  // when it starts.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The Linux console's fonts have the half blocks but not the quadrants.
BlockStyle StyleForTerminal() {
  // Only the first five letters are compared, so variants such as "linux-16color" get half blocks
  // too; an unset TERM gets quadrants.
  const char* term = std::getenv("TERM");
  return term && std::strncmp(term, "linux", 5) == 0 ? BlockStyle::Half : BlockStyle::Quadrant;
}

// Goes around curses, which learns nothing of these bytes, so they must not move the cursor or
// change what is on screen.
void WriteOut(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

std::unique_ptr<TtyFrontEnd> TtyFrontEnd::Open(machine::Machine& machine, bool pageUpRollsUp,
                                               std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "ZOVI_VIDEO=tty: standard input and output must be a terminal";
    return nullptr;
  }
  if (!TerminalUsable(error)) return nullptr;
  return std::unique_ptr<TtyFrontEnd>(new TtyFrontEnd(machine, pageUpRollsUp));
}

TtyFrontEnd::TtyFrontEnd(machine::Machine& machine, bool pageUpRollsUp)
    : machine_(machine),
      renderer_(machine, StyleForTerminal()),
      nowPlaying_(machine),
      pageUpRollsUp_(pageUpRollsUp),
      nextFrame_(machine::MsToSamples(kFirstFrameMs)) {
  machine_.Attach(this);
}

// Keys still down are let go, the modifiers of the last stroke and a GRPH held by its toggle
// alike, so that the keyboard is not left with them pressed.
TtyFrontEnd::~TtyFrontEnd() {
  machine_.Detach(this);
  ReleaseModifiers();
  if (grphHeld_) machine_.keyboard().KeyUp(machine::kKeyGrph);
  Stop();
}

bool TtyFrontEnd::Start() {
  UseUtf8Locale();
  // Has to come before newterm, which changes the mode being saved.
  NoteShellMode();
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) return false;
  GuardTerminal();
  // Ctrl+C now arrives as a character for DecodeKey instead of raising SIGINT.
  raw();
  noecho();
  // Keeps Return (CR) from being turned into a line feed, so that it stays distinct from Ctrl+J.
  nonl();
  keypad(stdscr, TRUE);
  // Reads return ERR at once when nothing is waiting; without this TakeInput would block the
  // machine.
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  curs_set(0);
  if (has_colors()) {
    start_color();
    depth_ = DepthFor(COLORS);
  }
  // Turns off click detection, so presses and releases are reported separately and without delay.
  mouseinterval(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED |
                BUTTON4_PRESSED | BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
            nullptr);
  titleStrings_ = CurrentTitleStrings();
  if (!titleStrings_.start.empty()) {
    WriteOut(kPushTitle);
    AlsoOnRestore(kPopTitle);
  }
  return true;
}

void TtyFrontEnd::Stop() {
  // A second call, or one before any Start, does nothing. The terminal is restored before
  // delscreen because endwin still needs the screen.
  if (!screen_) return;
  mousemask(0, nullptr);
  RestoreTerminal();
  delscreen(std::exchange(screen_, nullptr));
}

uint64_t TtyFrontEnd::NextDue() const {
  return std::min(nextFrame_, buttons_.NextDue());
}

// Returns false once no input waits. Alt+a arrives as 1Bh 61h and gives code 61h with alt set; an
// Esc with nothing behind it stays a plain Esc.
bool TtyFrontEnd::ReadKey(TermKey& key) {
  wint_t ch = 0;
  int r = wget_wch(stdscr, &ch);
  if (r == ERR) return false;
  key = TermKey{int(ch), r == KEY_CODE_YES, false};
  if (key.function || key.code != kEsc) return true;
  // A character right behind a lone Esc is that character with Alt.
  int next = wget_wch(stdscr, &ch);
  if (next == ERR) return true;
  key = TermKey{int(ch), next == KEY_CODE_YES, true};
  return true;
}

void TtyFrontEnd::TakeInput() {
  if (!screen_) return;
  uint64_t now = machine_.clock().Now();
  ReleaseModifiersWhenTaken(now);
  TermKey key;
  while (ReadKey(key)) {
    if (key.function && key.code == KEY_RESIZE) {
      // Forgetting the shown screen makes Present draw every row, and clearok makes curses repaint
      // the whole terminal instead of sending differences.
      shown_ = {};
      clearok(curscr, TRUE);
      continue;
    }
    if (key.function && key.code == KEY_MOUSE) {
      HandleMouse(now);
      continue;
    }
    DecodedKey d = DecodeKey(key, pageUpRollsUp_);
    if (d.action == KeyAction::Stroke) Stroke(d.stroke, now);
    if (d.action == KeyAction::ToggleGrph) ToggleGrph();
  }
  buttons_.Update(now);
  if (buttons_.TakeChanged()) machine_.mouse().SetButtons(buttons_.left(), buttons_.right());
}

// The program reads SHIFT, CTRL and GRPH from the shift byte while it handles a key, so a
// stroke's modifiers stay down until the key has left the buffer (or kModifierHoldMs).
void TtyFrontEnd::Stroke(const Pc98Stroke& s, uint64_t now) {
  // The previous stroke's modifiers must not colour this key.
  ReleaseModifiers();
  machine::Keyboard& kb = machine_.keyboard();
  // GRPH is left out while the toggle holds it; otherwise releasing this stroke's modifiers would
  // end the toggle.
  const std::pair<bool, uint8_t> modifiers[] = {{s.shift, machine::kKeyShift},
                                                {s.ctrl, machine::kKeyCtrl},
                                                {s.grph && !grphHeld_, machine::kKeyGrph}};
  for (auto [on, key] : modifiers) {
    if (!on) continue;
    kb.KeyDown(key);
    heldModifiers_.push_back(key);
  }
  kb.KeyDown(s.key);
  kb.KeyUp(s.key);
  modifiersSince_ = now;
}

void TtyFrontEnd::ReleaseModifiers() {
  for (auto it = heldModifiers_.rbegin(); it != heldModifiers_.rend(); ++it)
    machine_.keyboard().KeyUp(*it);
  heldModifiers_.clear();
}

// Releases as soon as no key waits; the time limit covers a program that leaves the key unread.
void TtyFrontEnd::ReleaseModifiersWhenTaken(uint64_t now) {
  if (heldModifiers_.empty()) return;
  if (machine_.keyboard().HasWaitingKey() &&
      now < modifiersSince_ + machine::MsToSamples(kModifierHoldMs))
    return;
  ReleaseModifiers();
}

void TtyFrontEnd::ToggleGrph() {
  grphHeld_ = !grphHeld_;
  if (grphHeld_)
    machine_.keyboard().KeyDown(machine::kKeyGrph);
  else
    machine_.keyboard().KeyUp(machine::kKeyGrph);
}

void TtyFrontEnd::HandleMouse(uint64_t now) {
  MEVENT e;
  // One KEY_MOUSE may stand for several queued events, so the queue is drained.
  while (getmouse(&e) == OK) {
    Dot d = DotOfCell(e.x, e.y, machine_.console().lines());
    machine_.mouse().SetPosition(d.x, d.y);
    if (e.bstate & BUTTON1_PRESSED) buttons_.Press(Button::Left, now);
    if (e.bstate & BUTTON3_PRESSED) buttons_.Press(Button::Right, now);
    if (e.bstate & BUTTON1_RELEASED) buttons_.Release(Button::Left, now);
    if (e.bstate & BUTTON3_RELEASED) buttons_.Release(Button::Right, now);
    if (e.bstate & BUTTON4_PRESSED) TurnWheel(machine_.keyboard(), 1);  // the wheel up
    if (e.bstate & BUTTON5_PRESSED) TurnWheel(machine_.keyboard(), -1);
  }
}

int TtyFrontEnd::PairOf(uint32_t fg, uint32_t bg) {
  if (!has_colors()) return 0;
  // alloc_pair returns the existing pair for colours already in use and recycles the oldest when
  // the table is full; on failure the default pair 0 serves.
  int pair = alloc_pair(ColourNumber(fg, depth_), ColourNumber(bg, depth_));
  return pair < 0 ? 0 : pair;
}

void TtyFrontEnd::DrawRow(const CellScreen& screen, int row) {
  for (int col = 0; col < kColumns; ++col) {
    const Cell& c = screen.At(col, row);
    if (c.ch == 0) continue;  // the right half of a character the terminal shows wide
    wchar_t text[2] = {wchar_t(c.ch), 0};
    int pair = PairOf(c.fg, c.bg);
    cchar_t cc;
    // The pair goes through the last argument, an ncurses extension, because the short parameter
    // cannot hold numbers above 32767.
    setcchar(&cc, text, c.underline ? A_UNDERLINE : A_NORMAL, 0, &pair);
    mvwadd_wch(stdscr, row, col, &cc);
  }
}

// Whether the terminal has room for the screen; if not, one line in its middle says so.
bool TtyFrontEnd::FitsScreen(int rows) {
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  if (width >= kColumns && height >= rows) return true;
  char line[96];
  std::snprintf(line, sizeof line, "zovi needs %d x %d; this terminal is %d x %d", kColumns, rows,
                width, height);
  int length = int(std::strlen(line));
  werase(stdscr);
  // Centred, or cut at the right edge: 44 characters in 60 columns start at column 8, in 40
  // columns at 0 with 4 lost.
  mvwaddnstr(stdscr, height / 2, std::max(0, (width - length) / 2), line, std::min(length, width));
  wnoutrefresh(stdscr);
  doupdate();
  shown_ = {};  // drawn anew once it fits
  return false;
}

void TtyFrontEnd::UpdateTitle() {
  if (titleStrings_.start.empty()) return;
  std::string title = nowPlaying_.Title();
  if (title == title_) return;
  title_ = std::move(title);
  WriteOut(titleStrings_.start + title_ + titleStrings_.end);
}

void TtyFrontEnd::Present(uint64_t now) {
  if (failed_ || now < nextFrame_) return;
  // Counted from now, not from the missed due time, so a late call causes no burst of catch-up
  // frames.
  nextFrame_ = now + machine::kSampleRate / kFramesPerSecond;
  if (!screen_ && !Start()) {
    // Setup is not tried again, so the message appears once.
    failed_ = true;
    std::fprintf(stderr, "zovi: ZOVI_VIDEO=tty: cannot set up the terminal\n");
    return;
  }
  CellScreen screen = renderer_.Render(now);
  if (FitsScreen(screen.rows)) {
    // A change of row count, or a forgotten screen, redraws everything; testing this first also
    // keeps the comparison below from reading an empty shown_.
    bool all = shown_.rows != screen.rows;
    if (all) werase(stdscr);
    for (int row = 0; row < screen.rows; ++row) {
      auto begin = screen.cells.begin() + row * kColumns;
      if (all || !std::equal(begin, begin + kColumns, shown_.cells.begin() + row * kColumns))
        DrawRow(screen, row);
    }
    shown_ = std::move(screen);
    wnoutrefresh(stdscr);
    doupdate();
  }
  UpdateTitle();
}

}  // namespace zovi::host::tty
