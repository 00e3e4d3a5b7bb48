/*
 * Builds the machine's parts in an order their constructors rely on, then connects them by
 * callbacks. Software interrupts go through the vector table in emulated memory, so rewriting a
 * vector redirects later calls. Service() takes the attached participants through input, due work,
 * rendering and presenting, one phase at a time for the whole list. The list holds plain pointers
 * and owns nothing, so a participant has to detach before it is destroyed.
 */
#include "machine/machine.h"

#include <algorithm>

#include "machine/bios/graphics_bios.h"
#include "machine/bios/int18.h"
#include "machine/bios/keyboard.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/font_services.h"
#include "machine/console/console.h"
#include "machine/dos/dos.h"
#include "machine/ems/ems.h"
#include "machine/graphics/graphics.h"
#include "machine/memory_map.h"
#include "machine/mouse/mouse.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxr/mxr.h"
#include "machine/sound/sound_system.h"

namespace zovi::machine {

Machine::Machine(const MachineConfig& config)
    : config_(config), clock_(config.clock), idle_(*this), bios_(memory_) {
  bios_.setHighResolution(config.highResolution);
  // int 18h first: the graphics, console and keyboard BIOS register functions with it.
  int18_ = std::make_unique<Int18>(*this);
  graphics_ = std::make_unique<Graphics>(memory_, ports_);
  InstallGraphicsBios(*int18_, *graphics_, memory_);
  chargen_ = std::make_unique<chargen::CharGen>(config.fontPath);
  chargen::InstallFontServices(*this);
  console_ = std::make_unique<console::Console>(*this);
  keyboard_ = std::make_unique<Keyboard>(*this, *int18_);
  mouse_ = std::make_unique<Mouse>(*this);
  dos_ = std::make_unique<dos::Dos>(*this, config.dos);
  dos_->output = [this](const uint8_t* bytes, size_t n) { console_->Write(bytes, n); };
  dos_->keyWaiting = [this] {
    // The key is not looked for again after IdlePoll(), so one that arrives during it is reported
    // at the next call.
    if (keyboard_->HasWaitingKey()) return true;
    keyboard_->IdlePoll();
    return false;
  };
  ems_ = std::make_unique<ems::Ems>(*this, config.ems);
  mxr_ = std::make_unique<mxr::Mxr>(*this, config.mxr);
  sound_ = std::make_unique<sound::SoundSystem>();
  driver_ = std::make_unique<mxdrv::Driver>(*this, *sound_, config.driver);
}

// Defined here because the unique_ptr members need their complete types. Members are destroyed in
// reverse order, so the parts go while memory, ports and the participant list still exist.
Machine::~Machine() = default;

void Machine::Interrupt(uint8_t n, Regs& regs) {
  code_.Call(Vector(n), regs);
}

FarPtr Machine::InstallInterrupt(uint8_t n, FarHandler code, std::string name) {
  FarPtr at = code_.Add(kRomSeg, std::move(code), std::move(name));
  SetVector(n, at);
  return at;
}

void Machine::Detach(Serviced* part) {
  serviced_.erase(std::remove(serviced_.begin(), serviced_.end(), part), serviced_.end());
}

void Machine::Service() {
  // An interrupt does not interrupt itself: code run from inside a step (a display hook
  // calling a platform operation during a driver tick) finds the service already running.
  if (inService_) return;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  };
  inService_ = true;
  // Clears the flag even if a step throws; a flag left set would make later calls return at once.
  Guard guard{inService_};
  // By index: a step may attach or detach participants.
  for (size_t i = 0; i < serviced_.size(); ++i) serviced_[i]->TakeInput();
  // Read after the input phase and only once, so the remaining phases agree on the time.
  uint64_t now = clock_.Now();
  for (size_t i = 0; i < serviced_.size(); ++i) serviced_[i]->RunDue(now);
  for (size_t i = 0; i < serviced_.size(); ++i) serviced_[i]->Render(now);
  for (size_t i = 0; i < serviced_.size(); ++i) serviced_[i]->Present(now);
}

uint64_t Machine::NextDue() const {
  // With no participants the result is this maximum, so a caller that sleeps until then needs a
  // limit of its own, as Idle::Step() has.
  uint64_t due = std::numeric_limits<uint64_t>::max();
  for (const Serviced* p : serviced_) due = std::min(due, p->NextDue());
  return due;
}

}  // namespace zovi::machine
