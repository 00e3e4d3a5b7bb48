#include "host/media_control.h"

#include <gtest/gtest.h>

#include <optional>

#include "driver_song.h"
#include "machine/bios/keyboard.h"
#include "machine/machine.h"
#include "machine/registers.h"

namespace zovi::host {
namespace {

enum class Driver { Idle, Playing, Paused, Stopped };

void Call(machine::Machine& m, uint8_t ah) {
  machine::Regs r;
  r.set_ah(ah);
  m.Interrupt(0xF1, r);
  m.Service();
}

void Bring(machine::Machine& m, Driver d) {
  if (d == Driver::Idle) return;
  ASSERT_TRUE(testing::PlayInDriver(m, "Song"));
  if (d == Driver::Paused) Call(m, 0x06);
  if (d == Driver::Stopped) Call(m, 0x05);
}

// The key each action presses, as the program reads it from the BIOS buffer (key code in
// the high byte), by what the driver is doing.
TEST(MediaControlTest, EachActionIsTheKeyThatDoesItForWhatTheDriverIsDoing) {
  constexpr uint16_t kReturn = 0x1C0D, kF6 = 0x6700, kF7 = 0x6800, kF8 = 0x6900;
  constexpr uint16_t kF11 = 0x8200, kF12 = 0x8300, kEsc = 0x001B;
  const struct {
    Driver driver;
    MediaAction action;
    std::optional<uint16_t> key;
  } cases[] = {
      {Driver::Idle, MediaAction::Play, kReturn},
      {Driver::Stopped, MediaAction::Play, kReturn},
      {Driver::Paused, MediaAction::Play, kF8},
      {Driver::Playing, MediaAction::Play, {}},
      {Driver::Playing, MediaAction::Pause, kF7},
      {Driver::Paused, MediaAction::Pause, {}},
      {Driver::Stopped, MediaAction::Pause, {}},
      {Driver::Playing, MediaAction::PlayPause, kF7},
      {Driver::Paused, MediaAction::PlayPause, kF8},
      {Driver::Idle, MediaAction::PlayPause, kReturn},
      {Driver::Playing, MediaAction::Stop, kF6},
      {Driver::Playing, MediaAction::Next, kF12},
      {Driver::Idle, MediaAction::Previous, kF11},
      {Driver::Paused, MediaAction::Quit, kEsc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "driver " << int(c.driver) << ", action " << int(c.action));
    machine::Machine m;
    Bring(m, c.driver);
    MediaControl media(m);
    media.Do(c.action);
    m.Service();
    EXPECT_EQ(m.keyboard().Take(), c.key);
    EXPECT_FALSE(m.keyboard().HasWaitingKey());
  }
}

// The program reads SHIFT while it handles f･11 and f･12: SHIFT stays down until the key has
// left the buffer, and no longer than kShiftHoldMs when nobody takes it.
TEST(MediaControlTest, ShiftIsHeldUntilTheKeyIsTaken) {
  machine::Machine m;
  MediaControl media(m);
  media.Do(MediaAction::Next);
  for (int i = 0; i < 10; ++i) {
    m.clock().AdvanceMs(10);
    m.Service();
  }
  EXPECT_TRUE(m.keyboard().IsDown(machine::kKeyShift));
  ASSERT_TRUE(m.keyboard().Take());
  m.Service();
  EXPECT_FALSE(m.keyboard().IsDown(machine::kKeyShift));

  media.Do(MediaAction::Previous);
  m.clock().AdvanceMs(MediaControl::kShiftHoldMs);
  m.Service();
  EXPECT_FALSE(m.keyboard().IsDown(machine::kKeyShift));
  EXPECT_EQ(m.keyboard().Take(), 0x8200);
}

}  // namespace
}  // namespace zovi::host
