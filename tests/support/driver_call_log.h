#pragma once
// Records the int F1h calls the program makes, then hands each to the driver. The recorder
// sits in the driver's own segment so that the driver's signature check still holds.
#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace zovi::testing {

struct DriverCall {
  uint8_t ah, al;
  uint16_t cx;
};

class DriverCallLog {
 public:
  explicit DriverCallLog(machine::Machine& m) : m_(m) {
    machine::FarPtr driver = m.Vector(0xF1);
    machine::FarPtr recorder{driver.seg, 0xFFF0};
    m.code().AddAt(
        recorder,
        [this, driver](machine::Regs& r) {
          calls.push_back({r.ah(), r.al(), r.cx});
          m_.code().Call(driver, r);
        },
        "driver call log");
    m.SetVector(0xF1, recorder);
  }
  std::vector<DriverCall> Of(uint8_t ah) const {
    std::vector<DriverCall> out;
    for (const DriverCall& c : calls) {
      if (c.ah == ah) out.push_back(c);
    }
    return out;
  }
  std::vector<DriverCall> calls;

 private:
  machine::Machine& m_;
};

}  // namespace zovi::testing
