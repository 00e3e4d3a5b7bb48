#pragma once
// MXR, the resident jukebox, as far as the program meets it. Its image lives in its own
// segment (kMxrSeg):
//
//   0000h  int 52h entry (far code)     0002h  "MXR-PC98", the signature others look for
//   0010h  int 28h entry (far code): MXR works from the DOS idle interrupt, then chains
//
// int 52h takes the function number in AH and returns nothing; the model records each call.
// Without MxrSettings.present nothing is installed and the vectors stay as they were.
#include <cstdint>
#include <vector>

#include "machine/far_ptr.h"
#include "machine/machine_config.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::mxr {

inline constexpr uint16_t kMxrSeg = 0x0E00;
inline constexpr uint16_t kEntryOff = 0x0000;
inline constexpr uint16_t kSignatureOff = 0x0002;
inline constexpr uint16_t kIdleOff = 0x0010;
inline constexpr char kSignature[8] = {'M', 'X', 'R', '-', 'P', 'C', '9', '8'};

// Functions of int 52h the program uses.
inline constexpr uint8_t kPrevSong = 0x00;
inline constexpr uint8_t kNextSong = 0x01;
inline constexpr uint8_t kNoPdx = 0x06;
inline constexpr uint8_t kLoadPdx = 0x07;
inline constexpr uint8_t kToggleOrder = 0x0A;

class Mxr {
 public:
  Mxr(Machine& machine, const MxrSettings& settings);

  bool present() const { return present_; }
  // AH of every int 52h call, in order.
  const std::vector<uint8_t>& calls() const { return calls_; }
  // How often int 28h reached MXR.
  uint64_t idleCalls() const { return idleCalls_; }

 private:
  Machine& machine_;
  bool present_;
  FarPtr previousIdle_;
  std::vector<uint8_t> calls_;
  uint64_t idleCalls_ = 0;
};

}  // namespace zovi::machine::mxr
