// Idle polls: every poll that finds no input lets time pass, one step a turn of a loop.
#include "machine/idle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "machine/bios/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse/mouse.h"

namespace zovi::machine {
namespace {

class IdleTest : public ::testing::Test {
 protected:
  explicit IdleTest(Clock::Mode mode = Clock::Mode::Virtual) : m(Config(mode)) {
    Call(0x33, 0x0000);  // mouse reset
    Call(0x33, 0x0003);  // a first read: from here on the mouse stands still
  }
  static MachineConfig Config(Clock::Mode mode) {
    MachineConfig c;
    c.clock = mode;
    return c;
  }
  Regs Call(uint8_t n, uint16_t ax) {
    Regs r;
    r.ax = ax;
    m.Interrupt(n, r);
    m.Service();
    return r;
  }
  // K: int 18h AH=05h, S: int 18h AH=01h, D: int 21h AH=0Bh, M: int 33h AX=3, W: a wait
  // that polls nothing.
  void Poll(char what) {
    switch (what) {
      case 'K':
        Call(0x18, 0x0500);
        break;
      case 'S':
        Call(0x18, 0x0100);
        break;
      case 'D':
        Call(0x21, 0x0B00);
        break;
      case 'M':
        Call(0x33, 0x0003);
        break;
      case 'W':
        m.idle().Wait();
        break;
    }
  }
  uint64_t Ms() { return m.clock().Now() * 1000 / kSampleRate; }

  Machine m;
};

TEST_F(IdleTest, EachTurnOfAPollingLoopThatFindsNothingIsOneMillisecond) {
  struct Case {
    const char* polls;
    uint64_t ms;
    const char* loop;
  } cases[] = {
      {"KKKK", 4, "keyboard BIOS polls"},
      {"SSSS", 4, "keyboard BIOS buffer sense"},
      {"DDDD", 4, "DOS key status"},
      {"MKMKMKMK", 4, "main loop: the mouse, then a key"},
      {"DMDMDMDM", 4, "drive box: DOS key status, then the mouse"},
      {"KMMMM", 4, "device screen, a button held: a key, then the mouse until it is up"},
      {"MMMMM", 4, "mouse reads alone: from the second on"},
      {"MWMWMWMW", 4, "a wait beside each mouse read"},
  };
  uint64_t before = 0;
  for (const Case& c : cases) {
    before = Ms();
    for (const char* p = c.polls; *p; ++p) Poll(*p);
    EXPECT_EQ(Ms() - before, c.ms) << c.loop;
    Poll('K');  // the next loop starts after a step, as after any other loop
  }
}

TEST_F(IdleTest, PollsThatFindInputLetNoTimePass) {
  const uint64_t before = Ms();
  m.keyboard().PressKey(0x1C, 0x0D);
  EXPECT_EQ(Call(0x21, 0x0B00).al(), 0xFF);
  EXPECT_EQ(Call(0x18, 0x0100).bh(), 1);
  EXPECT_EQ(Call(0x18, 0x0500).bh(), 1);
  for (int x = 0; x < 4; ++x) {
    m.mouse().SetPosition(10 + x, 20);
    Call(0x33, 0x0003);
  }
  m.mouse().SetButtons(true, false);
  Call(0x33, 0x0003);
  EXPECT_EQ(Ms(), before);
}

TEST_F(IdleTest, EmptyKeyPollsAreCountedWhereverTheyAreMade) {
  const uint64_t before = m.idle().emptyKeyPolls();
  for (char p : std::string("KSDMM")) Poll(p);
  EXPECT_EQ(m.idle().emptyKeyPolls() - before, 3u);
}

class WallIdleTest : public IdleTest {
 protected:
  WallIdleTest() : IdleTest(Clock::Mode::Wall) {}
};

// Under the wall clock an empty poll sleeps until the machine has work (at the latest the
// driver's 10 ms tick), so a loop of them turns a few hundred times a second, not millions.
TEST_F(WallIdleTest, ALoopOfEmptyPollsSleeps) {
  for (const char* loop : {"M", "D", "DM"}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    int turns = 0;
    while (std::chrono::steady_clock::now() < end) {
      for (const char* p = loop; *p; ++p) Poll(*p);
      ++turns;
    }
    EXPECT_LT(turns, 200) << loop;
  }
}

}  // namespace
}  // namespace zovi::machine
