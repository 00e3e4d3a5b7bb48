#pragma once
// int 18h, the PC-98 BIOS's keyboard, character generator and graphics services, one
// function per AH. Components register the functions they provide:
//
//   00h-05h  keyboard (keyboard.h)
//   14h 1Ah 1Fh 20h  character generator and user-defined characters (console)
//   40h-42h  graphics display on, off, display mode (graphics_bios.h)
//
// A call with an AH nothing is registered for returns without effect.
#include <array>
#include <cstdint>

#include "machine/far_code.h"

namespace zovi::machine {

class Machine;

class Int18 {
 public:
  // Points vector 18h at the dispatcher.
  explicit Int18(Machine& machine);

  void SetFunction(uint8_t ah, FarHandler fn) { functions_[ah] = std::move(fn); }
  bool HasFunction(uint8_t ah) const { return bool(functions_[ah]); }
  void Dispatch(Regs& regs);

 private:
  std::array<FarHandler, 256> functions_{};
};

}  // namespace zovi::machine
