/*
 * Registers the int 18h graphics functions as handlers that hold references to Graphics and
 * Memory, so both must outlive the registrations.
 */
#include "machine/bios/graphics_bios.h"

#include "machine/bios/int18.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"

namespace zovi::machine {

namespace {
constexpr FarPtr kStatus{0, kGraphicsStatusByte};
}  // namespace

void InstallGraphicsBios(Int18& int18, Graphics& graphics, Memory& memory) {
  int18.SetFunction(0x40, [&graphics, &memory](Regs&) {
    graphics.SetShown(true);
    // Only bit 7 changes here and in the off handler; the other status bits survive.
    memory.Write8(kStatus, memory.Read8(kStatus) | 0x80);
  });
  int18.SetFunction(0x41, [&graphics, &memory](Regs&) {
    graphics.SetShown(false);
    memory.Write8(kStatus, memory.Read8(kStatus) & 0x7F);
  });
  int18.SetFunction(0x42, [&graphics](Regs& r) { graphics.SetDisplayMode(r.ch()); });
}

}  // namespace zovi::machine
