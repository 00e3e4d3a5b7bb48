/*
 * Shows the key table in a text box over the screen and puts the screen back afterwards.
 * HelpScreen clears the graphics, saves the text under the box in a DOS memory block, paints the
 * box and leaves ShowPages to print the entries and wait for keys. The graphics are not saved, so
 * the display is drawn again at the end.
 */
#include "input/help_screen.h"

#include <array>

#include "devices/device_lines.h"
#include "display/keyboard_display.h"
#include "input/help_table.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "playback/control_block.h"
#include "program/graphic_labels.h"
#include "program/preferences.h"
#include "program/run_flags.h"
#include "program/shutdown.h"

namespace zovi::input {

namespace {

// The box: a text rectangle of 53 x 17 cells saved, 4 bytes a cell.
constexpr int kBoxLeft = 14, kBoxTop = 5, kBoxRight = 66, kBoxBottom = 21;
constexpr uint16_t kSavedBytes = 53 * 17 * 4;  // 3604
constexpr int kPageLines = 13;
constexpr uint16_t kTextAttr = 0x0F;     // white
constexpr uint16_t kPromptAttr = 0x30F;  // white, blinking, reversed
constexpr uint8_t kBoxAttr = 0x24;       // blue, reversed, not visible

// Dots 112..511 of lines 5..277 in the blue, red and green planes.
void ClearGraphicsUnderBox(program::Program& p) {
  for (uint16_t seg : {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen}) {
    // A line is 80 bytes of 8 dots: byte 14 starts at dot 112, and 50 bytes reach dot 511.
    for (int line = 5; line <= 277; ++line) {
      platform::GfxFill(p.platform, {seg, static_cast<uint16_t>(line * 80 + 14)}, 0, 50);
    }
  }
}

// Rows 5..20, columns 15..65: both bytes of each attribute word.
void PaintBox(program::Program& p) {
  for (int row = 5; row <= 20; ++row) {
    for (int col = 15; col <= 65; ++col) {
      // Rows and columns count from 1, with two bytes a cell: row 5, column 15 is (4 * 80 + 14) *
      // 2 = 668.
      uint16_t off = static_cast<uint16_t>(((row - 1) * 80 + col - 1) * 2);
      platform::PokeWord(p.platform, {0xA200, off}, kBoxAttr << 8 | kBoxAttr);
    }
  }
}

void Prompt(program::Program& p) {
  platform::ConSetAttr(p.platform, kPromptAttr);
  platform::ConGotoXY(p.platform, 20, 14);
  platform::ConPuts(p.platform, "HIT ANY KEY");
}

void NextPage(program::Program& p) {
  Prompt(p);
  platform::KbdWaitKey(p.platform);
  platform::ConSetAttr(p.platform, kTextAttr);
  platform::ConGotoXY(p.platform, 20, 14);
  platform::ConPuts(p.platform, "           ");
  platform::ConGotoXY(p.platform, 1, 14);
}

void ShowPages(program::Program& p) {
  platform::ConWindow(p.platform, 16, 6, 64, 19);
  platform::ConClear(p.platform);
  platform::ConSetAttr(p.platform, kTextAttr);
  int lines = 0;
  const HelpEntry* table = p.helpLanguage == program::HL_ENGLISH ? kHelpTableEnglish : kHelpTable;
  for (int i = 0; i < kHelpEntries; ++i) {
    const HelpEntry& e = table[i];
    platform::ConPrintf(p.platform, "%-14s%2s%s\r\n", e.key, "", e.description);
    // The 49 entries fill three pages of 13 and leave 10 for the last, which ends with the prompt
    // after the loop.
    if (++lines == kPageLines) {
      NextPage(p);
      lines = 0;
    }
  }
  Prompt(p);
  platform::ConSetAttr(p.platform, kTextAttr);
  platform::KbdWaitKey(p.platform);
}

}  // namespace

void HelpScreen(program::Program& p) {
  // Kept so that the pointer is shown again at the end only if it was hidden here.
  bool mouse = p.runFlags & program::RF_MOUSE;
  if (mouse) platform::MouseHide(p.platform);
  if (!(p.runFlags & program::RF_NO_GRAPHICS)) ClearGraphicsUnderBox(p);
  platform::ConWindow(p.platform, 1, 1, 80, 24);

  uint16_t block = 0;
  // DOS hands out memory in 16-byte paragraphs, so the size is rounded up: 3604 bytes take 226.
  if (platform::DosAllocMem(p.platform, (kSavedBytes + 15) / 16, block) != 0) {
    platform::ConPuts(p.platform, "malloc error\r\n");
    program::Shutdown(p, program::kExitMemory);
  }
  std::array<uint8_t, kSavedBytes> saved;
  // Has to come before PaintBox, which overwrites the attributes of these cells.
  platform::ConSaveRect(p.platform, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, saved.data());
  platform::PokeBlock(p.platform, {block, 0}, saved.data(), saved.size());

  PaintBox(p);
  ShowPages(p);

  platform::PeekBlock(p.platform, {block, 0}, saved.data(), saved.size());
  platform::ConRestoreRect(p.platform, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, saved.data());
  platform::DosFreeMem(p.platform, block);
  platform::ConWindow(p.platform, 1, 18, 80, 23);

  playback::SetCbFlags(p, playback::CB_DISPLAY_ON | playback::CB_REDRAW);
  display::KeyboardPass(p);
  devices::DrawDeviceLines(p);
  if (mouse) platform::MouseShow(p.platform);
  program::DrawGraphicLabels(p);
}

}  // namespace zovi::input
