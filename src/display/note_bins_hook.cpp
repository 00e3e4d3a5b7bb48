/*
 * Keeps a level for each of 96 pitches and draws it as a red dash. Each tick lowers all levels by
 * one, lets the sounding parts push theirs up again, and redraws the bins that differ from what is
 * on screen. spectrumLevel holds the wanted levels and spectrumShown the drawn ones, so the second
 * must change together with video memory. A redraw request replaces that work for one tick and
 * resets both tables.
 */
#include "display/note_bins_hook.h"

#include <algorithm>

#include "display/channel_work.h"
#include "display/grcg_restore.h"
#include "display/hook_chain.h"
#include "platform/graphics.h"
#include "playback/control_block.h"

namespace zovi::display {
namespace {

constexpr int kLineBytes = 80;
constexpr int kParts = 8;
constexpr int kShoulderSteps = 11;
constexpr int kShoulderFall = 3;
constexpr uint16_t kGrcgModePort = 0x7C;
constexpr uint16_t kPlanes[4] = {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen,
                                 platform::kGvramIntensity};

platform::FarPtr At(uint16_t plane, int line, int byte) {
  return platform::FarPtr{plane, uint16_t(line * kLineBytes + byte)};
}

void ZeroArea(program::Program& p, uint16_t plane, int top) {
  for (int line = top; line < top + kSpectrumLines; ++line) {
    platform::GfxFill(p.platform, At(plane, line, 0), 0, kSpectrumBytes);
  }
}

// A redraw request: an empty spectrum on its red baseline, or nothing at all while the
// display is off. The level tables start again from zero; the parts' records carry over.
void Redraw(program::Program& p, uint8_t flags, int top) {
  platform::OutPort(p.platform, kGrcgModePort, 0);
  if (flags & playback::CB_DISPLAY_ON) {
    ZeroArea(p, platform::kGvramRed, top);
    // The full red line is every bin's dash at level 0, which is why both tables are zeroed with
    // it; otherwise DrawBins would clear dashes that are not there.
    platform::GfxFill(p.platform, At(platform::kGvramRed, top + kSpectrumLines - 1, 0), 0xFF,
                      kSpectrumBytes);
    p.spectrumLevel.fill(0);
    p.spectrumShown.fill(0);
    for (uint16_t plane : {platform::kGvramBlue, platform::kGvramGreen, platform::kGvramIntensity})
      ZeroArea(p, plane, top);
  } else {
    for (uint16_t plane : kPlanes) ZeroArea(p, plane, top);
  }
  RestoreGrcg(p);
}

void Raise(program::Program& p, int bin, int v) {
  // Shoulders of notes near either end reach past the table and are dropped here.
  if (bin < 0 || bin >= kSpectrumBins) return;
  uint8_t& level = p.spectrumLevel[size_t(bin)];
  // The highest level wins, so parts on nearby pitches do not add up.
  if (level < v) level = uint8_t(v);
}

// A part's level over its own bin, with shoulders falling by 3 a bin on both sides.
void Feed(program::Program& p, int b, int level) {
  Raise(p, b, level);
  // Level 10 gives its neighbours 7, 4, 1 and 0 on each side. Level 31 starts at 28 and reaches 0
  // at the eleventh step, so kShoulderSteps is just enough; levels below 3 have no shoulders.
  int v = level - kShoulderFall;
  if (v < 0) return;
  for (int j = 1; j <= kShoulderSteps; ++j) {
    Raise(p, b + j, v);
    Raise(p, b - j, v);
    if (v == 0) break;
    v = std::max(v - kShoulderFall, 0);
  }
}

void Decay(program::Program& p) {
  for (uint8_t& level : p.spectrumLevel)
    if (level > 0) --level;
}

void FeedParts(program::Program& p, const platform::HookRegs& r) {
  for (int k = 0; k < kParts; ++k) {
    ChannelState w = ReadChannel(p, r, k);
    // Shift 2 maps attenuation 0..127 onto levels 31..0, so 20 gives 107 >> 2 = 26. The record is
    // stepped before the pitch test, so a part outside the range keeps decaying.
    uint8_t level = StepVoice(p.spectrumVoice[size_t(k)], w, 2, 3);
    // Notes 0 to 2 wrap to 253..255 and fail the range test below.
    uint8_t b = uint8_t(w.note - 3);
    if (level > 0 && b < kSpectrumBins) Feed(p, b, level);
  }
}

void ChangeDots(program::Program& p, uint16_t plane, int line, int bin, bool set) {
  platform::FarPtr at = At(plane, line, bin / 2);
  // Two bins share a byte: bin 5 is the low half of byte 2, and its neighbour in the high half
  // must survive the write.
  uint8_t mask = (bin % 2 == 0) ? 0xF0 : 0x0F;
  uint8_t v = platform::GfxReadByte(p.platform, at);
  platform::GfxWriteByte(p.platform, at, set ? uint8_t(v | mask) : uint8_t(v & ~mask));
}

// Only bins whose drawn level changed are touched: the old dash cleared, the new one red.
void DrawBins(program::Program& p, int top) {
  int baseline = top + kSpectrumLines - 1;
  platform::OutPort(p.platform, kGrcgModePort, 0);
  for (int i = 0; i < kSpectrumBins; ++i) {
    uint8_t v = std::min(p.spectrumLevel[size_t(i)], kSpectrumTop);
    uint8_t& shown = p.spectrumShown[size_t(i)];
    if (v == shown) continue;
    int oldLine = baseline - 2 * shown, newLine = baseline - 2 * v;
    // The old dash goes first. A bin leaving level 0 thereby opens a gap in the baseline, which
    // closes when it falls back.
    for (uint16_t plane : {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen})
      ChangeDots(p, plane, oldLine, i, false);
    ChangeDots(p, platform::kGvramRed, newLine, i, true);
    ChangeDots(p, platform::kGvramBlue, newLine, i, false);
    ChangeDots(p, platform::kGvramGreen, newLine, i, false);
    shown = v;
  }
  RestoreGrcg(p);
}

}  // namespace

// The driver's tick cannot be interrupted on this machine, so the video writes need no
// interrupt masking of their own.
void SpectrumHook(program::Program& p, platform::HookRegs& r) {
  const HookLink& link = p.spectrumHookLink;
  platform::FarPtr flagsAt = link.controlBlock + playback::kCbFlags;
  uint8_t flags = platform::PeekByte(p.platform, flagsAt);
  int top = (flags & playback::CB_LOWER) ? kSpectrumLowered : 0;
  platform::HookRegs entry = r;
  constexpr uint8_t kShowing = playback::CB_DRAW_ENABLE | playback::CB_DISPLAY_ON;
  if (flags & playback::CB_REDRAW) {
    // Without this the area would be emptied again on every tick. Redraw still gets the flags as
    // read, since it needs CB_DISPLAY_ON from them.
    platform::PokeByte(p.platform, flagsAt, uint8_t(flags & ~playback::CB_REDRAW));
    Redraw(p, flags, top);
  } else if ((flags & kShowing) == kShowing) {
    // Decay comes before feeding, so a bin under a sounding part shows that part's full level
    // instead of one less.
    Decay(p);
    FeedParts(p, entry);
    DrawBins(p, top);
  }
  // The registers go on to the next hook unchanged, whichever branch ran.
  r = entry;
  ChainToNext(p, link, r);
}

void InstallSpectrumHook(program::Program& p) {
  InstallHook(p, p.spectrumHookLink, SpectrumHook, "zovi spectrum hook");
}

void RemoveSpectrumHook(program::Program& p) {
  RemoveHook(p, p.spectrumHookLink);
}

}  // namespace zovi::display
