#include "machine/video/compose.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// The colours of two neighbouring dots, indexed by their palette indices (left dot in the
// low nibble), stored as one 64-bit pair so that eight dots take four stores.
using PairTable = std::array<uint64_t, 256>;

PairTable MakePairs(Graphics& g) {
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = g.PaletteRgb(i);
  PairTable pairs{};
  for (int i = 0; i < 256; ++i) {
    pairs[i] = uint64_t{colours[i & 0x0F]} | uint64_t{colours[i >> 4]} << 32;
  }
  return pairs;
}

void ComposeGraphics(Graphics& g, uint32_t* rgb) {
  if (!g.Shown()) {
    std::fill(rgb, rgb + kScreenWidth * kScreenHeight, 0u);
    return;
  }
  const PairTable pairs = MakePairs(g);
  const uint8_t* b = g.DisplayPlane(0);
  const uint8_t* r = g.DisplayPlane(1);
  const uint8_t* gr = g.DisplayPlane(2);
  const uint8_t* in = g.DisplayPlane(3);
  for (uint32_t i = 0; i < kPlaneBytes; ++i) {
    uint64_t lanes = kSpread[b[i]] | kSpread[r[i]] << 1 | kSpread[gr[i]] << 2 | kSpread[in[i]] << 3;
    // Byte 2k now holds dot 2k's index in its low nibble and dot 2k+1's in its high one.
    uint64_t both = lanes | lanes >> 4;
    uint64_t out[4];
    for (int k = 0; k < 4; ++k) out[k] = pairs[(both >> (16 * k)) & 0xFF];
    std::memcpy(rgb + i * 8, out, sizeof out);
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

using Dots4 = uint32_t __attribute__((vector_size(16)));

// For each pattern byte, which of its eight dots are set, as whole-word masks.
using DotMasks = std::array<std::array<uint32_t, 8>, 256>;
constexpr DotMasks MakeDotMasks() {
  DotMasks t{};
  for (int v = 0; v < 256; ++v) {
    for (int x = 0; x < 8; ++x) t[v][x] = (v & (0x80 >> x)) ? 0xFFFFFFFFu : 0u;
  }
  return t;
}
constexpr DotMasks kDotMasks = MakeDotMasks();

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
    const std::array<uint32_t, 8>& m = kDotMasks[v];
    if (v == 0xFF) {
      std::fill(out, out + 8, colour);
      continue;
    }
    // Two four-dot vectors: keep the picture where the mask is clear, the colour where set.
    Dots4 c = {colour, colour, colour, colour};
    for (int half = 0; half < 8; half += 4) {
      Dots4 o, mask;
      std::memcpy(&o, out + half, sizeof o);
      std::memcpy(&mask, m.data() + half, sizeof mask);
      o = (o & ~mask) | (c & mask);
      std::memcpy(out + half, &o, sizeof o);
    }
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
