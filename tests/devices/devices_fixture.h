#pragma once
// A program on a fresh machine with the driver's devices read, a song under the list cursor,
// and helpers to look at the device table on disk and the driver's part devices.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "machine/machine.h"
#include "machine/serviced.h"
#include "support/program_fixture.h"

namespace zovi::devices {

using Devices = std::array<uint8_t, 8>;

// A user at the keyboard and mouse while the device screen waits: steps taken one by one,
// each as soon as its condition holds, checked between any two platform operations.
class UserScript : public machine::Serviced {
 public:
  explicit UserScript(machine::Machine& m) : m_(m) { m_.Attach(this); }
  ~UserScript() override { m_.Detach(this); }

  void Then(std::function<void()> act) { steps_.push_back(std::move(act)); }
  // Presses a key by its PC-98 name ("ESC", "RIGHT", "A", ...).
  void Key(const std::string& name);
  // Moves the pointer there, presses the button and releases it at the next step.
  void Click(int x, int y, bool right);
  bool Done() const { return next_ == steps_.size(); }

  // One step every few checks, so that the screen's loop runs between them.
  void TakeInput() override;

 private:
  machine::Machine& m_;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
  int checks_ = 0;
};

class DevicesTest : public ::testing::Test {
 protected:
  testing::ProgramFixture env;

  // The control block held, the devices read from the driver, the console window on the
  // list, and SONG.MDX under the list cursor.
  app::Program& Ready();
  app::Program& prog() { return env.program(); }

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
