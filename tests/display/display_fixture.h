#pragma once
// A program with the driver's control block held, channel work poked by hand and the
// driver's hook chain run the way the driver runs it on every tick.
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/memory_map.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/far_routine.h"
#include "playback/control_block.h"
#include "program/program.h"
#include "support/program_fixture.h"

namespace zovi::testing {

class DisplayFixture : public ::testing::Test, public ProgramFixture {
 public:
  program::Program& Ready() {
    program::Program& p = program();
    p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
    work = platform::DriverGetChannelWork(p.platform, &recordSize);
    return p;
  }
  void SetFlags(uint8_t v) { playback::SetCbByte(program(), playback::kCbFlags, v); }
  uint8_t Flags() { return playback::CbByte(program(), playback::kCbFlags); }

  platform::FarPtr Record(int k) { return work + k * recordSize; }
  // A note starting on this tick, as the driver marks it.
  void KeyOn(int k, int note, int attenuation) {
    Poke(Record(k), 0x10);
    Poke(Record(k) + 0x01, 0x01);
    Poke(Record(k) + 0x07, uint8_t(attenuation));
    Poke(Record(k) + 0x15, uint8_t(note));
  }
  // The note keeps sounding on later ticks.
  void Hold(int k) { Poke(Record(k), 0x00); }
  void Release(int k) {
    Poke(Record(k), 0x00);
    Poke(Record(k) + 0x01, 0x00);
  }

  // One tick's call of the hook chain: SS:BP on the first record, DX its size.
  platform::HookRegs RunChain(int times = 1) {
    platform::HookRegs r;
    for (int i = 0; i < times; ++i) {
      platform::FarPtr first, second;
      platform::DriverGetHooks(program().platform, &first, &second);
      r = platform::HookRegs{};
      r.ss = work.seg;
      r.bp = work.off;
      r.dx = recordSize;
      platform::CallFar(program().platform, first, r);
    }
    return r;
  }

  uint8_t Vram(uint16_t seg, int off) {
    return machine().memory().Read8(machine::FarPtr{seg, uint16_t(off)});
  }
  uint16_t TextCode(int column, int row) {
    return machine().memory().Read16(
        machine::FarPtr{machine::kTextCodeSeg, uint16_t(((row - 1) * 80 + column - 1) * 2)});
  }

  platform::FarPtr work;
  uint16_t recordSize = 0;

 private:
  void Poke(platform::FarPtr at, uint8_t v) { platform::PokeByte(program().platform, at, v); }
};

}  // namespace zovi::testing
