#pragma once
// The expanded memory manager: LIM EMS 4.0 on int 67h, backed by host memory.
//
//   0F00:0000  device header: next FFFF:FFFF, attribute 8000h, name "EMMXXXX0" at +0Ah
//   0F00:0040  the int 67h entry
//   C000:0000  page frame: physical pages 0-3, 16 KB each (C000h, C400h, C800h, CC00h)
//
// Functions (AH in, AH = status out, 00h success):
//   40h get status
//   41h get page frame        -> BX segment
//   43h allocate BX pages     -> DX handle        (87h more than exist, 88h more than free,
//                                                  89h zero pages, 85h no handle free)
//   44h map AL physical, BX logical (FFFFh unmaps), DX handle
//                                                 (83h handle, 8Ah logical, 8Bh physical)
//   45h free DX handle                            (86h its page map is still saved)
//   46h get version           -> AL packed decimal, 40h (or 32h)
//   47h save page map for DX handle               (8Dh already saved)
//   48h restore page map of DX handle             (8Eh none saved); the save is used up
//   5301h set handle name DX, DS:SI 8 bytes       (A1h another handle has that name)
// Any other function answers 84h (not defined); a 3.2 manager also has no 5301h.
//
// Mapping copies: the frame holds a copy of each mapped page, written back to the page
// before the frame's mapping changes, so data written through the frame survives being
// mapped away and back, as it does on real expanded memory.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/machine_config.h"
#include "machine/registers.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::ems {

constexpr uint16_t kEmsSeg = 0x0F00;
constexpr uint16_t kEntryOff = 0x0040;
constexpr uint16_t kPageFrameSeg = 0xC000;
constexpr int kPhysicalPages = 4;
constexpr uint32_t kPageBytes = 16384;
constexpr int kMaxHandles = 64;

constexpr uint8_t kOk = 0x00;
constexpr uint8_t kInternalError = 0x80;
constexpr uint8_t kInvalidHandle = 0x83;
constexpr uint8_t kUndefinedFunction = 0x84;
constexpr uint8_t kNoHandles = 0x85;
constexpr uint8_t kMapContextInUse = 0x86;
constexpr uint8_t kMoreThanTotal = 0x87;
constexpr uint8_t kMoreThanFree = 0x88;
constexpr uint8_t kZeroPages = 0x89;
constexpr uint8_t kLogicalOutOfRange = 0x8A;
constexpr uint8_t kPhysicalOutOfRange = 0x8B;
constexpr uint8_t kAlreadySaved = 0x8D;
constexpr uint8_t kNothingSaved = 0x8E;
constexpr uint8_t kNameExists = 0xA1;

class Ems {
 public:
  Ems(Machine& machine, const EmsSettings& settings);

  void Int67(Regs& regs);

  int freePages() const;
  int totalPages() const { return total_; }

 private:
  struct Mapping {
    int handle = -1;
    uint16_t page = 0;
  };
  using Frame = std::array<Mapping, kPhysicalPages>;
  struct Handle {
    bool open = false;
    std::vector<std::vector<uint8_t>> pages;
    std::array<char, 8> name{};
    std::optional<Frame> saved;
  };

  uint8_t Dispatch(Regs& r);
  uint8_t Allocate(Regs& r);
  uint8_t Map(Regs& r);
  uint8_t Free(Regs& r);
  uint8_t SavePageMap(Regs& r);
  uint8_t RestorePageMap(Regs& r);
  uint8_t SetName(Regs& r);
  Handle* Get(uint16_t handle);
  // Puts `m` into physical page `p`, writing the frame's copy back first.
  void SetMapping(int p, Mapping m);

  Machine& machine_;
  EmsSettings settings_;
  int total_;
  std::vector<Handle> handles_;
  Frame frame_{};
};

}  // namespace zovi::machine::ems
