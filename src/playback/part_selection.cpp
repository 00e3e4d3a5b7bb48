/*
 * Turns parts on and off and redraws their letters. PCM parts are switched by a mask byte in the
 * control block; the other eight by handing the driver a device table in which a muted part has
 * device 0, with assignedDevices keeping the value to restore. The two masks have opposite senses:
 * a set bit means on for PCM but muted in partMask.
 */
#include "playback/part_selection.h"

#include "platform/console.h"
#include "platform/driver.h"
#include "platform/program_data.h"
#include "playback/control_block.h"
#include "program/data_segment.h"

namespace zovi::playback {

namespace {

constexpr uint16_t kOnAttr = 0x403;   // cyan, underlined
constexpr uint16_t kOffAttr = 0x605;  // magenta, reversed, underlined
constexpr int kLabelRow = 4;
constexpr int kPartColumn = 49;  // A..H at 49, 51, .. 63
constexpr int kPcmColumn = 65;   // P..W at 65, 67, .. 79
constexpr int kListTop = 18, kListBottom = 23;

// Eight letters, each followed by a space in the "on" attribute; `lit(i)` picks the
// letter's attribute.
template <typename Lit>
void DrawLetters(program::Program& p, int column, char first, Lit lit) {
  platform::ConWindow(p.platform, 1, 1, 80, 24);
  for (int i = 0; i < 8; ++i) {
    char letter[2] = {static_cast<char>(first + i), 0};
    platform::ConGotoXY(p.platform, column + 2 * i, kLabelRow);
    platform::ConSetAttr(p.platform, lit(i) ? kOnAttr : kOffAttr);
    platform::ConPuts(p.platform, letter);
    platform::ConSetAttr(p.platform, kOnAttr);
    platform::ConPuts(p.platform, " ");
  }
}

}  // namespace

uint8_t SelectPcmParts(program::Program& p, int n) {
  uint8_t mask = CbByte(p, kCbPcmPartMask);
  if (n == 0) {
    mask = 0xFF;
  } else if (n >= 1 && n <= 8) {
    // n = 3 flips bit 2, part R: FFh becomes FBh.
    mask ^= static_cast<uint8_t>(1 << (n - 1));
  }
  SetCbByte(p, kCbPcmPartMask, mask);
  DrawLetters(p, kPcmColumn, 'P', [mask](int i) { return (mask >> i) & 1; });
  // Puts the window back on the list rows after DrawLetters widened it.
  platform::ConWindow(p.platform, 1, kListTop, 80, kListBottom);
  return mask;
}

uint8_t TogglePartMask(program::Program& p, int n) {
  uint8_t devices[8];
  platform::FarPtr buffer = platform::ProgramData(p.platform, program::kDsPartDevices);
  platform::FarPtr at = platform::DriverGetPartDevices(p.platform, buffer);
  // The table in force is fetched so that the write below changes one entry and hands the other
  // seven back as they were.
  platform::PeekBlock(p.platform, at, devices, sizeof devices);

  int index = 0;
  if (n == 0) {
    p.partMask = 0;
    for (int i = 0; i < 8; ++i) {
      if (p.assignedDevices[i] == 0) p.partMask |= 1 << i;
    }
  } else if (n >= 1 && n <= 8) {
    index = n - 1;
    p.partMask ^= 1 << index;
  }
  if (n >= 0 && n <= 8) {
    bool muted = (p.partMask >> index) & 1;
    // For n = 0 index is still 0, so part A gets what its fresh mask bit says: 0 if it was
    // assigned 0, else its assigned device.
    devices[index] = muted ? 0 : p.assignedDevices[index];
    platform::PokeBlock(p.platform, buffer, devices, sizeof devices);
    platform::DriverSetPartDevices(p.platform, buffer);
  }

  uint8_t mask = p.partMask;
  DrawLetters(p, kPartColumn, 'A', [mask](int i) { return !((mask >> i) & 1); });
  platform::ConNormalAttr(p.platform);
  platform::ConWindow(p.platform, 1, kListTop, 80, kListBottom);
  return p.partMask;
}

}  // namespace zovi::playback
