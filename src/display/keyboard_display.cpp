/*
 * Draws eight keyboards into the graphics planes and moves a red mark on each to follow its part's
 * note. A pass either serves a pending redraw or compares the sounding notes with shownNote, which
 * holds the key marked on each keyboard. Both paths switch the GRCG off before touching video
 * memory and restore it afterwards. The key geometry comes from the keyboard picture functions.
 */
#include "display/keyboard_display.h"

#include "display/grcg_restore.h"
#include "display/keyboard_picture.h"
#include "platform/driver.h"
#include "platform/graphics.h"
#include "playback/control_block.h"

namespace zovi::display {

namespace {

constexpr int kLineBytes = 80;
constexpr int kChannelSounding = 0x01;
constexpr int kChannelNote = 0x15;
constexpr int kKeyboards = 8;
constexpr int kShownKeys = 96;
constexpr int kClearLines = 32;

platform::FarPtr Plane(uint16_t seg, uint16_t off) {
  return platform::FarPtr{seg, off};
}

// Equal data in blue, red and green gives white keys on black. The 32 cleared lines reach 8 lines
// into the next keyboard, 24 lines further on, which does no harm because they touch the intensity
// plane alone.
void DrawPictures(program::Program& p, uint16_t origin) {
  KeyboardLine upper = UpperKeyboardLine(), lower = LowerKeyboardLine();
  for (int k = 0; k < kKeyboards; ++k) {
    uint16_t first = origin + k * kKeyboardStride;
    for (int line = 0; line < 16; ++line) {
      const KeyboardLine& pic = line < 8 ? upper : lower;
      uint16_t off = first + line * kLineBytes;
      for (uint16_t seg : {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen}) {
        platform::GfxWriteBlock(p.platform, Plane(seg, off), pic.data(), pic.size());
      }
    }
    for (int line = 0; line < kClearLines; ++line) {
      platform::GfxFill(p.platform, Plane(platform::kGvramIntensity, first + line * kLineBytes), 0,
                        kKeyboardBytes);
    }
  }
}

// Here the 32-line areas overlap in every plane, which is fine since all the keyboards go
// together.
void ErasePictures(program::Program& p, uint16_t origin) {
  for (int k = 0; k < kKeyboards; ++k) {
    uint16_t first = origin + k * kKeyboardStride;
    for (int line = 0; line < kClearLines; ++line) {
      for (uint16_t seg : {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen,
                           platform::kGvramIntensity}) {
        platform::GfxFill(p.platform, Plane(seg, first + line * kLineBytes), 0, kKeyboardBytes);
      }
    }
  }
}

// Sets or clears the mark's three dots on its lines as 16-bit words. In memory the word's
// low byte is the left one, so the dot mask is stored byte-swapped.
void ChangeMark(program::Program& p, uint16_t first, int index, bool lit) {
  // Key 4 has x = 15: 0xE000 >> 7 is 0x01C0, swapped to 0xC001. Written at byte 1, that sets the
  // last dot of byte 1 and the first two of byte 2, dots 15 to 17.
  KeyMark mark = MarkOf(index);
  uint16_t dots = static_cast<uint16_t>(0xE000 >> (mark.x % 8));
  uint16_t mask = static_cast<uint16_t>((dots >> 8) | (dots << 8));
  int top = mark.black ? 2 : 8, bottom = mark.black ? 6 : 13;
  for (int line = top; line <= bottom; ++line) {
    uint16_t off = first + line * kLineBytes + mark.x / 8;
    auto set = [&](uint16_t seg, bool on) {
      platform::FarPtr at = Plane(seg, off);
      uint16_t w = platform::GfxReadWord(p.platform, at);
      platform::GfxWriteWord(p.platform, at, on ? (w | mask) : (w & ~mask));
    };
    // A black key's dots are dark in the picture, so red alone is switched. A white key's dots are
    // lit in all three planes, so taking blue and green away leaves red, and setting them again
    // restores the picture.
    if (mark.black) {
      set(platform::kGvramRed, lit);
    } else {
      set(platform::kGvramBlue, !lit);
      set(platform::kGvramGreen, !lit);
    }
  }
}

void FollowNotes(program::Program& p, uint16_t origin, platform::FarPtr work, uint16_t size) {
  for (int k = 0; k < kKeyboards; ++k) {
    platform::FarPtr rec = work + k * size;
    uint16_t first = origin + k * kKeyboardStride;
    uint8_t& shown = p.shownNote[k];
    if (platform::PeekByte(p.platform, rec + kChannelSounding) & 0x01) {
      // Notes 0 to 2 lie below the first key and wrap to 253..255. They fail the kShownKeys test,
      // so the old mark goes out and no new one is lit.
      uint8_t i = static_cast<uint8_t>(platform::PeekByte(p.platform, rec + kChannelNote) - 3);
      // A held note leaves here without any video access.
      if (i == shown) continue;
      if (shown != kNoNote) {
        ChangeMark(p, first, shown, false);
        shown = kNoNote;
      }
      if (i < kShownKeys) {
        ChangeMark(p, first, i, true);
        shown = i;
      }
    } else if (shown != kNoNote) {
      ChangeMark(p, first, shown, false);
      shown = kNoNote;
    }
  }
}

}  // namespace

void KeyboardPass(program::Program& p) {
  uint16_t size = 0;
  platform::FarPtr work = platform::DriverGetChannelWork(p.platform, &size);
  uint8_t flags = playback::CbByte(p, playback::kCbFlags);
  uint16_t origin = kKeyboardOrigin + ((flags & playback::CB_LOWER) ? kKeyboardLowered : 0);

  if (flags & playback::CB_REDRAW) {
    // The request is withdrawn in the control block, while the local flags still choose between
    // drawing and erasing. A redraw needs no CB_DRAW_ENABLE and takes the whole pass; notes are
    // followed from the next one.
    playback::SetCbByte(p, playback::kCbFlags, flags & ~playback::CB_REDRAW);
    platform::OutPort(p.platform, 0x7C, 0);
    if (flags & playback::CB_DISPLAY_ON) {
      DrawPictures(p, origin);
    } else {
      ErasePictures(p, origin);
    }
    RestoreGrcg(p);
    return;
  }
  constexpr uint8_t kShowing = playback::CB_DRAW_ENABLE | playback::CB_DISPLAY_ON;
  if ((flags & kShowing) != kShowing) return;
  platform::OutPort(p.platform, 0x7C, 0);
  FollowNotes(p, origin, work, size);
  RestoreGrcg(p);
}

}  // namespace zovi::display
