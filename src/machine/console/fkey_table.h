#pragma once
// MS-DOS's function-key definitions, read and written through int DCh CL=0Ch / 0Dh by
// selector (AX). All 56 entries are kept in the extended order:
//
//   entries        kind              bytes   store offset
//   f･1-f･10        function key      16      0
//   vf･1-vf･5                         16      160
//   SHIFT f･1-10                      16      240
//   SHIFT vf･1-5                      16      400
//   editing keys   ROLL UP, ROLL DOWN, INS, DEL, up, left, right, down, HOME/CLR, HELP, CLR
//                                    6       480
//   CTRL f･1-10                       16      546
//   CTRL vf･1-5                       16      706     (786 in all)
//
//   AX       selects                                    bytes
//   0000h    f･, SHIFT f･, editing keys (MS-DOS 3 block)  386
//   0001h-000Ah  f･n                                      16
//   000Bh-0014h  SHIFT f･n                                16
//   0015h-001Fh  editing key k                           6
//   0020h-0038h  vf･1-5, SHIFT vf･1-5, CTRL f･1-10, CTRL vf･1-5   16
//   00FFh    all 786 bytes in store order
//
// A 16-byte entry holds the string the key types (up to 15 bytes, 00h-ended); its first six
// bytes are the key's label on the function-key row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zovi::machine::console {

class FkeyTable {
 public:
  static constexpr size_t kStoreBytes = 786;
  static constexpr size_t kBlockBytes = 386;
  static constexpr size_t kEntryBytes = 16;
  static constexpr size_t kLabelBytes = 6;

  FkeyTable();

  // Bytes the selector covers; 0 for an unknown selector.
  size_t Size(uint16_t selector) const;
  // Copy out / in; return the byte count, 0 (and nothing copied) for an unknown selector.
  size_t Read(uint16_t selector, uint8_t* out) const;
  size_t Write(uint16_t selector, const uint8_t* in);

  // The first six bytes of f･n (1-10).
  const uint8_t* Label(int n) const { return &store_[(n - 1) * kEntryBytes]; }

 private:
  struct Span {
    size_t offset, size;
  };
  std::vector<Span> Spans(uint16_t selector) const;
  std::array<uint8_t, kStoreBytes> store_{};
};

}  // namespace zovi::machine::console
