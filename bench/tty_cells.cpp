// The terminal front end's cell renderer over a screen of text rows and busy graphics, every
// text row changing from frame to frame.
#include <benchmark/benchmark.h>

#include <string>

#include "host/tty/cell_renderer.h"
#include "machine/console/console.h"
#include "machine/graphics/graphics.h"
#include "machine/machine.h"
#include "machine/memory_map.h"

namespace {

using namespace zovi;

// Graphics dots of every colour in every cell, and text on every third row, so that most
// cells are graphics cells and the rest text over graphics.
void FillScreen(machine::Machine& m) {
  m.graphics().SetShown(true);
  uint32_t seed = 12345;
  for (int plane = 0; plane < 4; ++plane) {
    for (uint32_t i = 0; i < machine::kPlaneBytes; ++i) {
      seed = seed * 1103515245 + 12345;
      m.memory().Write8(machine::FarPtr{machine::kPlaneSeg[plane], uint16_t(i)},
                        uint8_t(seed >> 16));
    }
  }
  for (int row = 1; row <= 24; row += 3) {
    m.console().Write("\x1b[" + std::to_string(row) + ";1H\x1b[3" + std::to_string(row % 8) +
                      "mSong \x8b\xc8 \x89\xb9\x97\xca " + std::string(40, char('A' + row)));
  }
}

void BM_RenderCellsBusyScreen(benchmark::State& state) {
  machine::Machine m;
  FillScreen(m);
  zovi::host::tty::CellRenderer renderer(m);  // kept, as the front end keeps it
  uint64_t now = 0;
  renderer.Render(now);  // glyphs are made on first use
  uint8_t flip = 0;
  for (auto _ : state) {
    // A dot changed in every text row, so that every row is worked out again.
    ++flip;
    for (int row = 0; row < 25; ++row)
      m.memory().Write8(machine::FarPtr{machine::kPlaneSeg[0], uint16_t(row * 16 * 80 + flip % 80)},
                        flip);
    zovi::host::tty::CellScreen s = renderer.Render(now += 1000);
    benchmark::DoNotOptimize(s.cells.data());
  }
}
BENCHMARK(BM_RenderCellsBusyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
