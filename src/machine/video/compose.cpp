#include "machine/video/compose.h"

#include <algorithm>
#include <array>

#include "machine/console/console.h"
#include "machine/graphics/graphics.h"
#include "machine/machine.h"
#include "machine/video/cell_pattern.h"

namespace zovi::machine::video {
namespace {

using console::kColumns;
namespace attr = console::attr;

bool PhaseOn(uint64_t now) {
  return now % kSampleRate < kSampleRate * 3 / 4;
}

// Byte b spread over eight byte lanes, lane k holding dot k (bit 7 - k) as 0 or 1, so the
// four planes of eight dots combine into eight palette indices with three shifts and ORs.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < 8; ++k) {
      if (b & (0x80 >> k)) t[b] |= uint64_t{1} << (8 * k);
    }
  }
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

void ComposeGraphics(Graphics& g, uint32_t* rgb) {
  if (!g.Shown()) {
    std::fill(rgb, rgb + kScreenWidth * kScreenHeight, 0u);
    return;
  }
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = g.PaletteRgb(i);
  const uint8_t* b = g.DisplayPlane(0);
  const uint8_t* r = g.DisplayPlane(1);
  const uint8_t* gr = g.DisplayPlane(2);
  const uint8_t* in = g.DisplayPlane(3);
  for (uint32_t i = 0; i < kPlaneBytes; ++i) {
    uint64_t lanes = kSpread[b[i]] | kSpread[r[i]] << 1 | kSpread[gr[i]] << 2 | kSpread[in[i]] << 3;
    uint32_t* out = rgb + i * 8;
    for (int k = 0; k < 8; ++k) out[k] = colours[(lanes >> (8 * k)) & 0x0F];
  }
}

// The 16 pattern rows of a cell after its attribute.
void ApplyAttribute(const chargen::Narrow& glyph, uint8_t a, bool phaseOn, uint8_t* rows) {
  bool blank = !(a & attr::kVisible) || ((a & attr::kBlink) && !phaseOn);
  for (int y = 0; y < 16; ++y) {
    uint8_t v = blank ? 0 : glyph[y];
    if (a & attr::kReverse) v = uint8_t(~v);
    if (a & attr::kVerticalLine) v |= 0x80;
    rows[y] = v;
  }
}

void PaintCell(uint32_t* rgb, int x0, int y0, int rowHeight, const uint8_t* rows, uint8_t a,
               bool invert) {
  uint32_t colour = TextColour(a);
  int top = rowHeight == 16 ? 0 : 2;
  for (int line = 0; line < rowHeight; ++line) {
    int y = line - top;
    uint8_t v = (y >= 0 && y < 16) ? rows[y] : ((a & attr::kReverse) ? 0xFF : 0);
    if (line == rowHeight - 1 && (a & attr::kUnderline)) v = 0xFF;
    if (invert) v = uint8_t(~v);
    if (!v) continue;
    uint32_t* out = rgb + (y0 + line) * kScreenWidth + x0;
    uint64_t lanes = kSpread[v];
    for (int x = 0; x < 8; ++x) out[x] = ((lanes >> (8 * x)) & 1) ? colour : out[x];
  }
}

void ComposeText(Machine& m, uint32_t* rgb, uint64_t now) {
  console::Console& con = m.console();
  console::TextVram vram(m.memory());
  CellWalker walker(m.chargen());
  bool phaseOn = PhaseOn(now);
  int rowHeight = kScreenHeight / con.lines();
  uint8_t rows[16];
  for (int row = 0; row < con.lines(); ++row) {
    walker.StartRow();
    for (int col = 0; col < kColumns; ++col) {
      uint8_t a = vram.Attr(col, row);
      ApplyAttribute(walker.Next(vram.Code(col, row)), a, phaseOn, rows);
      bool cursor =
          con.cursorShown() && phaseOn && row == con.cursorRow0() && col == con.cursorColumn0();
      PaintCell(rgb, col * 8, row * rowHeight, rowHeight, rows, a, cursor);
    }
  }
}

}  // namespace

void Compose(Machine& m, uint32_t* rgb, uint64_t now) {
  ComposeGraphics(m.graphics(), rgb);
  ComposeText(m, rgb, now);
}

}  // namespace zovi::machine::video
