#pragma once
// The terminal front end (ZOVI_VIDEO=tty): the 80-column text screen with graphics below
// it drawn in the terminal through ncursesw, and the terminal's keys and mouse fed into the
// keyboard BIOS and the mouse driver.
//
// - The terminal enters curses mode with the first frame, kFirstFrameMs after the start,
//   so a run that ends at once (usage, a refusal) leaves the terminal untouched.
// - At most kFramesPerSecond frames a second; a frame redraws only the rows whose cells
//   changed (cell_renderer.h), and curses sends only the characters that differ.
// - Colours: 24-bit where the terminal's description says it takes them, else the 256
//   colours of xterm, else the eight ANSI colours (colour_map.h).
// - Keys are read in raw mode (key_decoder.h); the mouse through the terminal's mouse
//   reports where it has them (mouse_input.h), the wheel as keys (wheel.h); a resized
//   terminal is drawn anew.
// - The terminal goes back to its normal mode when the front end is destroyed, at exit and
//   on a crash signal (terminal_guard.h).
// - A terminal smaller than the screen shows one line in its middle saying so, and the
//   screen again once it is large enough. A terminal that cannot place its cursor is
//   refused before anything is drawn.
// - Graphics take quadrant blocks, or half blocks on the Linux console, whose fonts have no
//   quadrants (cell_renderer.h).
// - The terminal's title names the song playing where the terminal takes a title
//   (terminal_title.h, now_playing.h); the old one comes back at the end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/now_playing.h"
#include "host/tty/cell.h"
#include "host/tty/cell_renderer.h"
#include "host/tty/colour_map.h"
#include "host/tty/mouse_input.h"
#include "host/tty/terminal_title.h"
#include "machine/clock.h"
#include "machine/serviced.h"

struct screen;  // the terminal library's SCREEN

namespace zovi::machine {
class Machine;
}

namespace zovi::host::tty {

struct TermKey;
struct Pc98Stroke;

class TtyFrontEnd : public machine::Serviced {
 public:
  static constexpr uint64_t kFramesPerSecond = 30;
  static constexpr uint64_t kFirstFrameMs = 250;
  static constexpr uint64_t kModifierHoldMs = 1000;

  // Null with a one-line reason when standard input and output are not a terminal that
  // curses knows and that can place its cursor.
  // `pageUpRollsUp` swaps the two ROLL keys (ZOVI_ROLL_UP=pageup).
  static std::unique_ptr<TtyFrontEnd> Open(machine::Machine& machine, bool pageUpRollsUp,
                                           std::string& error);
  ~TtyFrontEnd() override;
  // Lines printed before the screen (a warning) stay readable this long before the terminal
  // is taken.
  static constexpr uint64_t kWarningHoldMs = 2500;
  void HoldForWarning() { nextFrame_ = machine::MsToSamples(kWarningHoldMs); }
  TtyFrontEnd(const TtyFrontEnd&) = delete;
  TtyFrontEnd& operator=(const TtyFrontEnd&) = delete;

  void TakeInput() override;
  void Present(uint64_t now) override;
  uint64_t NextDue() const override;

 private:
  TtyFrontEnd(machine::Machine& machine, bool pageUpRollsUp);
  bool Start();
  void Stop();
  bool ReadKey(TermKey& key);
  void Stroke(const Pc98Stroke& s, uint64_t now);
  void ReleaseModifiers();
  void ReleaseModifiersWhenTaken(uint64_t now);
  void ToggleGrph();
  void HandleMouse(uint64_t now);
  void DrawRow(const CellScreen& screen, int row);
  bool FitsScreen(int rows);
  void UpdateTitle();
  int PairOf(uint32_t fg, uint32_t bg);

  machine::Machine& machine_;
  CellRenderer renderer_;
  NowPlaying nowPlaying_;
  TitleStrings titleStrings_;
  std::string title_;
  bool pageUpRollsUp_;
  screen* screen_ = nullptr;  // set while in curses mode
  bool failed_ = false;
  bool grphHeld_ = false;
  ColourDepth depth_ = ColourDepth::Basic;
  uint64_t nextFrame_;
  CellScreen shown_;  // what the terminal shows now; empty: draw everything
  MouseButtons buttons_;
  std::vector<uint8_t> heldModifiers_;  // a stroke's modifiers, down until its key is taken
  uint64_t modifiersSince_ = 0;
};

}  // namespace zovi::host::tty
