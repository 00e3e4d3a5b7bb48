/*
 * Ranks samples by following each PCM track as playback would, repeats included. CountSamplesInUse
 * finds the data start and the track count, WalkTrack adds each track's notes to one shared table,
 * and the table is then drained into the result. Repeat counters are written into the block, so
 * the walk must come after the song is sent and before sample reads overwrite that block.
 */
#include "playback/sample_use.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/far_memory.h"
#include "platform/mdx_layout.h"

namespace zovi::playback {

namespace {

// Positions are 16-bit and wrap within the work block.
class Block {
 public:
  Block(program::Program& p, uint16_t seg) : p_(p), seg_(seg) {}
  uint8_t Byte(uint16_t pos) { return platform::PeekByte(p_.platform, {seg_, pos}); }
  void SetByte(uint16_t pos, uint8_t v) { platform::PokeByte(p_.platform, {seg_, pos}, v); }
  uint16_t Word(uint16_t pos) {  // big-endian
    return static_cast<uint16_t>(Byte(pos) << 8 | Byte(static_cast<uint16_t>(pos + 1)));
  }

 private:
  program::Program& p_;
  uint16_t seg_;
};

// Operand bytes after each command byte F0h..FFh, for the commands that only skip.
int SkippedAfter(uint8_t b) {
  switch (b) {
    case 0xFF:
    case 0xFD:
    case 0xFC:
    case 0xFB:
    case 0xF8:
    case 0xF0:
    case 0xEF:
    case 0xED:
    case 0xE9:
      return 1;
    case 0xFE:
    case 0xF3:
    case 0xF2:
      return 2;
    default:  // FAh, F9h, F7h, EEh, E8h
      return 0;
  }
}

void WalkTrack(Block& data, uint16_t pos, std::array<uint16_t, kSampleNumbers>& counts) {
  for (long step = 0; step < kWalkStepLimit; ++step) {
    uint8_t b = data.Byte(pos);
    uint16_t operand = static_cast<uint16_t>(pos + 1);
    if (b < 0x80) {
      pos += 1;
    } else if (b < 0xE0) {
      ++counts[b - 0x80];
      pos += 2;
    } else if (b == 0xF6) {
      // The third byte is the working counter; refilling it here lets a nested repeat start afresh
      // on every outer pass.
      data.SetByte(static_cast<uint16_t>(pos + 2), data.Byte(operand));
      pos += 3;
    } else if (b == 0xF5) {
      // The offset leads backward by 16-bit wrapping: from 0110h to a start at 0100h it is FFF0h,
      // and 0111h + FFF0h + 1 = 0102h, the counter. A count of 0 wraps to 255 and so gives 256
      // passes.
      uint16_t counter = static_cast<uint16_t>(operand + data.Word(operand) + 1);
      uint8_t left = static_cast<uint8_t>(data.Byte(counter) - 1);
      data.SetByte(counter, left);
      pos = left != 0 ? static_cast<uint16_t>(counter + 1) : static_cast<uint16_t>(pos + 3);
    } else if (b == 0xF4) {
      // `end` is the repeat end's offset word; a counter of 1 marks the last pass, which leaves
      // just behind that word.
      uint16_t end = static_cast<uint16_t>(operand + data.Word(operand) + 2);
      uint16_t counter = static_cast<uint16_t>(end + data.Word(end) + 1);
      pos =
          data.Byte(counter) == 1 ? static_cast<uint16_t>(end + 2) : static_cast<uint16_t>(pos + 3);
    } else if (b == 0xEC || b == 0xEB || b == 0xEA) {
      pos += data.Byte(operand) < 0x80 ? 6 : 2;
    } else if (b == 0xE7) {
      return;  // three bytes follow, then the track ends
    } else if (b == 0xF1 || b <= 0xE6) {
      return;
    } else {
      pos = static_cast<uint16_t>(pos + 1 + SkippedAfter(b));
    }
  }
}

}  // namespace

SampleUse CountSamplesInUse(program::Program& p, uint16_t block, uint16_t length) {
  SampleUse use;
  std::vector<uint8_t> bytes(length);
  platform::PeekBlock(p.platform, {block, 0}, bytes.data(), bytes.size());
  const std::optional<size_t> start = platform::MdxDataStart(bytes);
  if (!start) return use;  // the driver refuses such data
  Block data(p, block);
  const auto base = static_cast<uint16_t>(*start);

  uint16_t trackA = static_cast<uint16_t>(base + data.Word(static_cast<uint16_t>(base + 2)));
  if (data.Byte(trackA) == 0xE8) use.pcmTracks = 8;

  std::array<uint16_t, kSampleNumbers> counts{};
  for (int t = 0; t < use.pcmTracks; ++t) {
    // Track offsets are words from base + 2, so P, the ninth track, has its own at 2 + 2 x 8 = 18.
    uint16_t entry = static_cast<uint16_t>(base + 18 + 2 * t);
    WalkTrack(data, static_cast<uint16_t>(base + data.Word(entry)), counts);
  }

  while (use.usedCount < kSampleNumbers) {
    int best = 0;
    for (int n = 1; n < kSampleNumbers; ++n) {
      if (counts[n] >= counts[best]) best = n;
    }
    // A picked count is zeroed, so a best of 0 means no played sample is left.
    if (counts[best] == 0) break;
    use.used[use.usedCount++] = static_cast<uint8_t>(best);
    counts[best] = 0;
  }
  return use;
}

}  // namespace zovi::playback
