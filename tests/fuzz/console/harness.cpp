// The console's output: fuzzed bytes written as a program writes them (DOS standard output,
// ConPuts, ConWrite: control characters, Shift-JIS, escape sequences) mixed with the console
// services that move the window and cursor, set attributes and save and restore rectangles.
// Memory wraps at 1 MB, so a write outside text VRAM would go unseen by the sanitizers:
// checked beyond them, the window stays on the screen, the cursor in the window, and no
// memory changes outside the screen's cells, the console's DOS work bytes and the buffers
// the calls pass their bytes through.
//
// Input: operations, each a byte choosing it (modulo 8) and its operands (below).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fuzz_support.h"
#include "machine/console/console.h"
#include "machine/console/console_services.h"
#include "machine/dos/dos_layout.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "support/program_fixture.h"

namespace {

using namespace zovi;
using machine::console::Console;

constexpr int kScreenCells = machine::console::kColumns * machine::console::kMaxRows;

struct Range {
  uint32_t from, to;  // linear, `to` excluded
};

constexpr uint32_t Linear(uint16_t seg, uint32_t off = 0) {
  return uint32_t(seg) * 16 + off;
}

// What console output may change.
constexpr std::array<Range, 6> kWritable = {{
    {Linear(machine::kTextCodeSeg), Linear(machine::kTextCodeSeg, kScreenCells * 2)},
    {Linear(machine::kTextAttrSeg), Linear(machine::kTextAttrSeg, kScreenCells * 2)},
    {0x0710, 0x0712},  // cursor row, function-row state
    {0x071C, 0x071D},  // cursor column
    // The buffers the platform passes bytes through: to the console services, and to DOS
    // (the first 6000h bytes of the program's data).
    {Linear(machine::console::kTransferSeg),
     Linear(machine::console::kTransferSeg, machine::console::kTransferBytes)},
    {Linear(machine::dos::kProgramDataSeg), Linear(machine::dos::kProgramDataSeg, 0x6000)},
}};

bool Writable(uint32_t at) {
  return std::any_of(kWritable.begin(), kWritable.end(),
                     [at](const Range& r) { return at >= r.from && at < r.to; });
}

void CheckCursorAndWindow(const Console& c) {
  const Console::Rect w = c.window();
  const int lastRow = c.lines() - 1 - (c.fkeyRowShown() ? 1 : 0);
  fuzz::Require(w.left >= 0 && w.left <= w.right && w.right < machine::console::kColumns &&
                    w.top >= 0 && w.top <= w.bottom && w.bottom <= lastRow,
                "the window lies in the scroll area");
  fuzz::Require(c.cursorColumn0() >= w.left && c.cursorColumn0() <= w.right &&
                    c.cursorRow0() >= w.top && c.cursorRow0() <= w.bottom,
                "the cursor is in the window");
}

void CheckBytes(const machine::Memory& before, const machine::Memory& after, uint32_t from,
                uint32_t to) {
  for (uint32_t at = from; at < to; ++at) {
    if (*before.Linear(at) == *after.Linear(at) || Writable(at)) continue;
    std::fprintf(stderr, "%05X: %02X became %02X\n", unsigned(at), *before.Linear(at),
                 *after.Linear(at));
    fuzz::Require(false, "console output changes only the screen and its work bytes");
  }
}

// Block by block, so that the byte loop runs only where something changed.
void CheckMemory(const machine::Memory& before, const machine::Memory& after) {
  constexpr uint32_t kBlock = 4096;
  for (uint32_t at = 0; at < machine::kMemorySize; at += kBlock) {
    if (std::memcmp(before.Linear(at), after.Linear(at), kBlock) != 0)
      CheckBytes(before, after, at, at + kBlock);
  }
}

void Rectangle(platform::Platform& p, fuzz::InputReader& in) {
  const int left = in.Byte(), top = in.Byte(), right = in.Byte(), bottom = in.Byte();
  std::vector<uint8_t> cells(255 * 255 * 4);
  platform::ConSaveRect(p, left, top, right, bottom, cells.data());
  const std::string mixed = in.Take(in.Byte());
  std::copy(mixed.begin(), mixed.end(), cells.begin());
  platform::ConRestoreRect(p, left, top, right, bottom, cells.data());
}

void Step(platform::Platform& p, fuzz::InputReader& in) {
  switch (in.Byte() % 8) {
    case 0: {
      const std::string bytes = in.Take(in.Byte());
      platform::DosWriteBytes(p, 1, bytes.data(), bytes.size());
      break;
    }
    case 1:
      platform::ConPuts(p, in.Take(in.Byte()).c_str());  // up to its first 00h
      break;
    case 2: {
      const std::string bytes = in.Take(in.Byte());
      platform::ConWrite(p, bytes.data(), bytes.size());
      break;
    }
    case 3: {
      const int left = in.Byte(), top = in.Byte(), right = in.Byte(), bottom = in.Byte();
      platform::ConWindow(p, left, top, right, bottom);
      break;
    }
    case 4: {
      const int column = in.Byte(), row = in.Byte();
      platform::ConGotoXY(p, column, row);
      break;
    }
    case 5:
      platform::ConSetAttr(p, in.Word());
      break;
    case 6:
      if (in.Byte() & 1)
        platform::ConTextMode(p);
      else
        platform::ConClear(p);
      break;
    default:
      Rectangle(p, in);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing::ProgramFixture env;  // drive A: an empty folder, so that the boot lists nothing
  machine::Machine& m = env.machine();
  platform::Platform p{&m};
  m.Service();  // the boot's first service settles the resident programs' own state
  const auto before = std::make_unique<machine::Memory>(m.memory());
  fuzz::InputReader in(data, size);
  while (!in.AtEnd()) {
    Step(p, in);
    CheckCursorAndWindow(m.console());
  }
  CheckMemory(*before, m.memory());
  return 0;
}
