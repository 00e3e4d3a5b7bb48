// Frame composition and console output over a full text screen.
#include "machine/video/compose.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "machine/console/console.h"
#include "machine/graphics/graphics.h"
#include "machine/machine.h"
#include "platform/console.h"

namespace {

using namespace zovi;

// 24 rows of mixed ANK and full-width text in several attributes, graphics on.
void FillScreen(machine::Machine& m) {
  m.graphics().SetShown(true);
  for (int plane = 0; plane < 4; ++plane) {
    for (uint32_t i = 0; i < machine::kPlaneBytes; ++i) {
      m.memory().Write8(machine::FarPtr{machine::kPlaneSeg[plane], uint16_t(i)},
                        uint8_t(i * (plane + 3)));
    }
  }
  for (int row = 1; row <= 24; ++row) {
    m.console().Write("\x1b[" + std::to_string(row) + ";1H\x1b[3" + std::to_string(row % 8) +
                      (row % 3 ? "m" : ";7m") + "Song \x8b\xc8 \x89\xb9\x97\xca " +
                      std::string(64, char('A' + row)));
  }
}

void BM_ComposeFullScreen(benchmark::State& state) {
  machine::Machine m;
  FillScreen(m);
  std::vector<uint32_t> rgb(machine::video::kScreenWidth * machine::video::kScreenHeight);
  uint64_t now = 0;
  machine::Compose(m, rgb.data(), now);  // glyphs are made on first use
  for (auto _ : state) {
    machine::Compose(m, rgb.data(), now += 1000);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_ComposeFullScreen)->Unit(benchmark::kMicrosecond);

void BM_ConPrintfFullScreen(benchmark::State& state) {
  machine::Machine m;
  platform::Platform p{&m};
  platform::ConWindow(p, 1, 1, 80, 24);
  for (auto _ : state) {
    platform::ConGotoXY(p, 1, 1);
    // 24 rows of 80 cells = 1920 cells, the last line feed scrolling nothing.
    for (int row = 0; row < 24; ++row) {
      platform::ConPrintf(p, "%-10s%+6d%c%-63s", "entry", row, '|', "text of the row");
    }
  }
  state.SetItemsProcessed(state.iterations() * 1920);
}
BENCHMARK(BM_ConPrintfFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
