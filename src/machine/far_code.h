#pragma once
// Code in memory. A far code address is a key into this registry of callables; the vector
// table and hook chains hold such addresses like any other far pointer. Calling an address
// nothing is registered at is a fault: it is recorded and reported, and the call does nothing.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/far_ptr.h"
#include "machine/registers.h"

namespace zovi::machine {

using FarHandler = std::function<void(Regs&)>;

class FarCode {
 public:
  // Registers `code` at a fresh address in segment `seg`, counting up from `firstOff`
  // in steps of 16 so every routine has an address of its own.
  FarPtr Add(uint16_t seg, FarHandler code, std::string name);
  void AddAt(FarPtr at, FarHandler code, std::string name);
  void Remove(FarPtr at);
  bool Has(FarPtr at) const;
  std::string NameOf(FarPtr at) const;

  // Calls the routine at `at`; returns false (and records the fault) when none is there.
  bool Call(FarPtr at, Regs& regs);

  const std::vector<std::string>& faults() const { return faults_; }

 private:
  struct Routine {
    FarHandler code;
    std::string name;
  };
  std::unordered_map<uint32_t, Routine> routines_;
  std::unordered_map<uint16_t, uint16_t> nextOff_;
  std::vector<std::string> faults_;
};

}  // namespace zovi::machine
