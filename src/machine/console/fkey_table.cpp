/*
 * Keeps the function-key definitions in one flat byte store and copies parts of it by selector.
 * Spans turns a selector into store ranges, and Size, Read and Write all walk those ranges, so
 * they agree on length and order. A caller sizes its buffer with Size first, as the copies do no
 * checking of it.
 */
#include "machine/console/fkey_table.h"

#include <cstring>

namespace zovi::machine::console {
namespace {

// Label counts from the store's start, so kF must stay 0.
constexpr size_t kF = 0, kVf = 160, kShiftF = 240, kShiftVf = 400, kEdit = 480, kCtrlF = 546,
                 kCtrlVf = 706;

// MS-DOS-like start labels of f･1-f･10.
constexpr const char* kDefaultLabels[10] = {"  C1  ", "  CU  ", "  CA  ", "  S1  ", "  SU  ",
                                            " VOID ", " NWL  ", " INS  ", " REP  ", "  ^Z  "};

}  // namespace

FkeyTable::FkeyTable() {
  // Six characters are copied without a terminator; the zeroed store supplies the ending 00h.
  for (int n = 0; n < 10; ++n) std::memcpy(&store_[kF + n * kEntryBytes], kDefaultLabels[n], 6);
}

std::vector<FkeyTable::Span> FkeyTable::Spans(uint16_t ax) const {
  // The vf･ entries lie between these ranges, so in the caller's buffer SHIFT f･1 is at 160, not
  // 240.
  if (ax == 0x0000) return {{kF, 160}, {kShiftF, 160}, {kEdit, 66}};
  if (ax >= 0x01 && ax <= 0x0A) return {{kF + (ax - 0x01) * 16u, 16}};
  if (ax >= 0x0B && ax <= 0x14) return {{kShiftF + (ax - 0x0B) * 16u, 16}};
  // For example 17h gives 480 + 2 x 6 = 492.
  if (ax >= 0x15 && ax <= 0x1F) return {{kEdit + (ax - 0x15) * 6u, 6}};
  if (ax >= 0x20 && ax <= 0x24) return {{kVf + (ax - 0x20) * 16u, 16}};
  if (ax >= 0x25 && ax <= 0x29) return {{kShiftVf + (ax - 0x25) * 16u, 16}};
  if (ax >= 0x2A && ax <= 0x33) return {{kCtrlF + (ax - 0x2A) * 16u, 16}};
  if (ax >= 0x34 && ax <= 0x38) return {{kCtrlVf + (ax - 0x34) * 16u, 16}};
  if (ax == 0x00FF) return {{0, kStoreBytes}};
  return {};
}

size_t FkeyTable::Size(uint16_t selector) const {
  size_t n = 0;
  for (const Span& s : Spans(selector)) n += s.size;
  return n;
}

size_t FkeyTable::Read(uint16_t selector, uint8_t* out) const {
  size_t n = 0;
  for (const Span& s : Spans(selector)) {
    std::memcpy(out + n, &store_[s.offset], s.size);
    n += s.size;
  }
  return n;
}

size_t FkeyTable::Write(uint16_t selector, const uint8_t* in) {
  size_t n = 0;
  for (const Span& s : Spans(selector)) {
    std::memcpy(&store_[s.offset], in + n, s.size);
    n += s.size;
  }
  return n;
}

}  // namespace zovi::machine::console
