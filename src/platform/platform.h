#pragma once
// The program's handle on the machine it runs on. Program code sees only this opaque
// handle and the platform operations declared beside it; it never includes a machine header.
#include <cstdint>

namespace zovi::machine {
class Machine;
}

namespace zovi::platform {

struct Platform {
  machine::Machine* machine = nullptr;
  // The error code (AX) of the last DOS call that failed, as the C runtime's _doserrno
  // keeps it: meaningful only right after a call (or a stream open) that failed.
  uint16_t dosError = 0;
};

// A real-mode far address as the program holds it (segment:offset).
struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;
  FarPtr operator+(int delta) const { return FarPtr{seg, static_cast<uint16_t>(off + delta)}; }
  bool IsNull() const { return seg == 0 && off == 0; }
  friend bool operator==(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }
};

}  // namespace zovi::platform
