/*
 * Maps far addresses to host callables, so that emulated code pointers can be called. Add picks an
 * address and registers through AddAt, while Call looks one up and runs it, or records a fault.
 */
#include "machine/far_code.h"

#include <cstdio>

namespace zovi::machine {

namespace {
// Keyed by segment and offset, not linear address: F000:0010 and F001:0000 are different entries.
uint32_t Key(FarPtr p) { return (uint32_t{p.seg} << 16) | p.off; }
}  // namespace

FarPtr FarCode::Add(uint16_t seg, FarHandler code, std::string name) {
  // A new segment starts at offset 0; the loop steps over addresses already taken through AddAt.
  uint16_t& off = nextOff_[seg];
  while (routines_.count(Key(FarPtr{seg, off}))) off += 16;
  FarPtr at{seg, off};
  off += 16;
  AddAt(at, std::move(code), std::move(name));
  return at;
}

// Replaces whatever was registered at `at`.
void FarCode::AddAt(FarPtr at, FarHandler code, std::string name) {
  routines_[Key(at)] = Routine{std::move(code), std::move(name)};
}

void FarCode::Remove(FarPtr at) { routines_.erase(Key(at)); }

bool FarCode::Has(FarPtr at) const { return routines_.count(Key(at)) != 0; }

std::string FarCode::NameOf(FarPtr at) const {
  auto it = routines_.find(Key(at));
  return it == routines_.end() ? std::string() : it->second.name;
}

bool FarCode::Call(FarPtr at, Regs& regs) {
  auto it = routines_.find(Key(at));
  if (it == routines_.end()) {
    char text[64];
    std::snprintf(text, sizeof text, "call to unregistered code at %04X:%04X", at.seg, at.off);
    faults_.emplace_back(text);
    std::fprintf(stderr, "zovi: machine fault: %s\n", text);
    return false;
  }
  // Copy the callable: a routine may remove or replace itself while it runs.
  FarHandler code = it->second.code;
  code(regs);
  return true;
}

}  // namespace zovi::machine
