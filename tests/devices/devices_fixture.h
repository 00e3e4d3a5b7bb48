#pragma once
// A program on a fresh machine with the driver's devices read, a song under the list cursor,
// and helpers to look at the device table on disk and the driver's part devices.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/serviced.h"
#include "program/program.h"
#include "support/program_fixture.h"

namespace zovi::devices {

using Devices = std::array<uint8_t, 8>;

// A user at the keyboard and mouse while the device screen waits: steps taken one by one,
// each as soon as its condition holds, checked between any two platform operations.
class UserScript : public machine::Serviced {
 public:
  explicit UserScript(machine::Machine& m) : m_(m) { m_.Attach(this); }
  ~UserScript() override { m_.Detach(this); }

  // A step taken once `when` holds, at least `after` checks after the step before it.
  void Then(std::function<void()> act, int after = 4, std::function<bool()> when = nullptr);
  // Presses a key by its PC-98 name ("ESC", "RIGHT", "A", ...).
  void Key(const std::string& name);
  void Keys(std::initializer_list<const char*> names);
  // Moves the pointer there and presses the button; lets it go well after the screen's loop
  // has seen it down.
  void Click(int x, int y, bool right);
  bool Done() const { return next_ == steps_.size(); }
  // True when the screen was still open long after the last step and had to be left with
  // ESC, so that a fault ends the test instead of hanging it.
  bool Overran() const { return overran_; }

  void TakeInput() override;

 private:
  struct Step {
    std::function<void()> act;
    int after;
    std::function<bool()> when;
  };
  machine::Machine& m_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int checks_ = 0;
  bool overran_ = false;
};

class DevicesTest : public ::testing::Test {
 protected:
  testing::ProgramFixture env;

  // The control block held, the devices read from the driver, the console window on the
  // list, and SONG.MDX under the list cursor.
  program::Program& Ready();
  program::Program& prog() { return env.program(); }

  void SetSong(const char* name, uint8_t flags = 0);
  void SetDriverDevices(const Devices& d);
  Devices DriverDevices();

  bool TableExists();
  std::string TableBytes();
  void WriteTable(const std::string& bytes) { env.WriteFile("ZADO.MDV", bytes); }

  // Text VRAM of the box's message line (box column 2, row 10), 17 cells.
  std::string MessageLineText() { return env.TextAt(56, 19, 17); }
};

// A device table record: the name filled to 8 bytes with spaces, then the devices.
std::string Record(const std::string& name, const Devices& d);

// PC-98 attribute bytes: colour in bits 7-5 (G R B), reverse bit 2, bit 0 shown.
constexpr uint8_t kAttrRedReverse = 0x45;
constexpr uint8_t kAttrGreen = 0x81;
constexpr uint8_t kAttrGreenReverse = 0x85;
constexpr uint8_t kAttrBlueReverse = 0x25;
constexpr uint8_t kAttrWhiteReverse = 0xE5;

}  // namespace zovi::devices
