#pragma once
// A program whose driver control block is held, with helpers to load and run MDX songs.
#include <string>

#include "machine/clock.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "program/program.h"
#include "support/mdx_builder.h"
#include "support/program_fixture.h"

namespace zovi::testing {

class PlaybackFixture : public ProgramFixture {
 public:
  program::Program& Ready() {
    program::Program& p = program();
    p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
    return p;
  }
  // Sends the song from a free block of conventional memory and starts it.
  int LoadAndPlay(const MdxSong& song) {
    program::Program& p = Ready();
    std::string bytes = BuildMdx(song);
    platform::FarPtr at{0x6000, 0};
    platform::PokeBlock(p.platform, at, bytes.data(), bytes.size());
    int r = platform::DriverSendMdx(p.platform, at, static_cast<uint16_t>(bytes.size()));
    if (r == 0) platform::DriverPlay(p.platform);
    return r;
  }
  void RunMs(int ms) {
    for (int i = 0; i < ms; ++i) {
      machine().clock().AdvanceMs(1);
      machine().Service();
    }
  }
  uint8_t CbByte(int off) {
    program::Program& p = program();
    return platform::PeekByte(p.platform, p.driverControlBlock + off);
  }
  void SetCbByte(int off, uint8_t v) {
    program::Program& p = program();
    platform::PokeByte(p.platform, p.driverControlBlock + off, v);
  }
  int16_t CbWord(int off) { return static_cast<int16_t>(CbByte(off) | CbByte(off + 1) << 8); }
  void SetCbWord(int off, int16_t v) {
    SetCbByte(off, static_cast<uint16_t>(v) & 0xFF);
    SetCbByte(off + 1, static_cast<uint16_t>(v) >> 8);
  }
};

}  // namespace zovi::testing
