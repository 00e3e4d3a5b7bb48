/*
 * Programs the sixteen palette entries through the I/O ports, selecting 16-colour mode before any
 * entry is written.
 */
#include "display/palette.h"

#include "platform/graphics.h"

namespace zovi::display {
namespace {

constexpr uint16_t kColourModePort = 0x6A;
constexpr uint16_t kPaletteNumberPort = 0xA8;
constexpr uint16_t kPaletteGreenPort = 0xAA;
constexpr uint16_t kPaletteRedPort = 0xAC;
constexpr uint16_t kPaletteBluePort = 0xAE;
constexpr uint8_t kSixteenColours = 1;
constexpr int kFull = 15;

}  // namespace

void SetDefaultPalette(program::Program& prog) {
  platform::OutPort(prog.platform, kColourModePort, kSixteenColours);
  for (int n = 0; n < 16; ++n) {
    // Entry 5 has bits 0 and 2 set, so it gets blue and green, which is cyan. Bit 3 is not looked
    // at, hence the repeat from entry 8.
    int blue = (n & 1) ? kFull : 0, red = (n & 2) ? kFull : 0, green = (n & 4) ? kFull : 0;
    SetPaletteEntry(prog, n, red, green, blue);
  }
}

void SetPaletteEntry(program::Program& prog, int n, int red, int green, int blue) {
  // The number goes out first because the three level ports act on the entry selected by it.
  platform::OutPort(prog.platform, kPaletteNumberPort, uint8_t(n));
  platform::OutPort(prog.platform, kPaletteGreenPort, uint8_t(green));
  platform::OutPort(prog.platform, kPaletteRedPort, uint8_t(red));
  platform::OutPort(prog.platform, kPaletteBluePort, uint8_t(blue));
}

}  // namespace zovi::display
