/*
 * Turns each channel's attenuation into a two-cell bar on every driver tick. The hook reads the
 * flags, steps the sixteen decay records in meterVoice, writes the character cells and then chains
 * on. While the display is off the records stand still, so the bars resume from their old levels.
 */
#include "display/meter_hook.h"

#include "display/channel_work.h"
#include "display/hook_chain.h"
#include "playback/control_block.h"

namespace zovi::display {
namespace {

constexpr uint16_t kTextCodes = 0xA000;
constexpr uint16_t kBlock = 0x80;  // the thinnest of the eight rising blocks
constexpr uint16_t kSpace = 0x20;
constexpr uint8_t kMeterTop = 15;

void DrawMeter(program::Program& p, int k, uint8_t level) {
  // An attenuation above 127 wraps in StepVoice and can give levels up to 31, which would run past
  // the last block character.
  if (level > kMeterTop) level = kMeterTop;
  uint16_t upper = level < 8 ? kSpace : uint16_t(kBlock + level - 8);
  uint16_t lower = level < 8 ? uint16_t(kBlock + level) : uint16_t(kBlock + 7);
  platform::FarPtr up{kTextCodes, uint16_t(kMeterUpperRow + 4 * k)};
  platform::FarPtr down{kTextCodes, uint16_t(kMeterLowerRow + 4 * k)};
  platform::PokeWord(p.platform, up, upper);
  platform::PokeWord(p.platform, up + 2, kSpace);
  platform::PokeWord(p.platform, down, lower);
  platform::PokeWord(p.platform, down + 2, kSpace);
}

}  // namespace

void MeterHook(program::Program& p, platform::HookRegs& r) {
  const HookLink& link = p.meterHookLink;
  uint8_t flags = platform::PeekByte(p.platform, link.controlBlock + playback::kCbFlags);
  constexpr uint8_t kShowing = playback::CB_DRAW_ENABLE | playback::CB_DISPLAY_ON;
  platform::HookRegs entry = r;
  if ((flags & kShowing) == kShowing) {
    for (int k = 0; k < kMeterChannels; ++k) {
      ChannelState w = ReadChannel(p, entry, k);
      // Shift 3 maps 0..127 onto levels 15..0. Attenuation 20 gives 107 >> 3 = 13, drawn as 85h
      // over 87h. A held note first sinks on the sixth call after its key-on.
      DrawMeter(p, k, StepVoice(p.meterVoice[size_t(k)], w, 3, 6));
    }
  }
  // The next hook in the chain needs BP and DX exactly as they came in.
  r = entry;
  ChainToNext(p, link, r);
}

void InstallMeterHook(program::Program& p) {
  InstallHook(p, p.meterHookLink, MeterHook, "zovi meter hook");
}

void RemoveMeterHook(program::Program& p) {
  RemoveHook(p, p.meterHookLink);
}

}  // namespace zovi::display
