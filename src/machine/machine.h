#pragma once
// The emulated PC-98: memory, code registry, ports, clock and the devices and resident
// programs built on them. One thread owns a machine; nothing in it is shared.
#include <cstdint>
#include <memory>
#include <vector>

#include "machine/bios_work_area.h"
#include "machine/clock.h"
#include "machine/far_code.h"
#include "machine/idle.h"
#include "machine/machine_config.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/registers.h"
#include "machine/serviced.h"

namespace zovi::sound {
class SoundSystem;
}

namespace zovi::machine {

namespace chargen {
class CharGen;
}
namespace console {
class Console;
}
namespace dos {
class Dos;
}
namespace ems {
class Ems;
}
namespace mxdrv {
class Driver;
}
namespace mxr {
class Mxr;
}
class Graphics;
class Int18;
class Keyboard;
class Mouse;

class Machine {
 public:
  explicit Machine(const MachineConfig& config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  Memory& memory() { return memory_; }
  FarCode& code() { return code_; }
  Ports& ports() { return ports_; }
  Clock& clock() { return clock_; }
  Idle& idle() { return idle_; }
  BiosWorkArea& bios() { return bios_; }
  Int18& int18() { return *int18_; }
  Graphics& graphics() { return *graphics_; }
  chargen::CharGen& chargen() { return *chargen_; }
  console::Console& console() { return *console_; }
  Keyboard& keyboard() { return *keyboard_; }
  Mouse& mouse() { return *mouse_; }
  dos::Dos& dos() { return *dos_; }
  ems::Ems& ems() { return *ems_; }
  mxr::Mxr& mxr() { return *mxr_; }
  sound::SoundSystem& sound() { return *sound_; }
  mxdrv::Driver& driver() { return *driver_; }

  FarPtr Vector(uint8_t n) const { return memory_.ReadFar(FarPtr{0, uint16_t(n * 4)}); }
  void SetVector(uint8_t n, FarPtr at) { memory_.WriteFar(FarPtr{0, uint16_t(n * 4)}, at); }
  // A software interrupt: calls the code the vector table names. An unset vector is a fault.
  void Interrupt(uint8_t n, Regs& regs);
  // Registers `code` in the ROM segment and points vector `n` at it.
  FarPtr InstallInterrupt(uint8_t n, FarHandler code, std::string name);

  // Participants are serviced in the order they were attached.
  void Attach(Serviced* part) { serviced_.push_back(part); }
  void Detach(Serviced* part);
  // Ends every platform operation: input, due ticks, audio, frames.
  void Service();
  // The earliest time any participant has work.
  uint64_t NextDue() const;

 private:
  MachineConfig config_;
  Memory memory_;
  FarCode code_;
  Ports ports_;
  Clock clock_;
  Idle idle_;
  BiosWorkArea bios_;
  std::vector<Serviced*> serviced_;
  bool inService_ = false;
  std::unique_ptr<Int18> int18_;
  std::unique_ptr<Graphics> graphics_;
  std::unique_ptr<chargen::CharGen> chargen_;
  std::unique_ptr<console::Console> console_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Mouse> mouse_;
  std::unique_ptr<dos::Dos> dos_;
  std::unique_ptr<ems::Ems> ems_;
  std::unique_ptr<mxr::Mxr> mxr_;
  std::unique_ptr<sound::SoundSystem> sound_;
  std::unique_ptr<mxdrv::Driver> driver_;
};

}  // namespace zovi::machine
