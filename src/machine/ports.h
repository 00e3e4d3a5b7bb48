#pragma once
// I/O port space. Devices claim the ports they decode; a write to an unclaimed port is
// dropped and a read returns FFh, as on an open bus.
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace zovi::machine {

class Ports {
 public:
  using OutHandler = std::function<void(uint8_t value)>;
  using InHandler = std::function<uint8_t()>;

  void OnOut(uint16_t port, OutHandler h) { out_[port] = std::move(h); }
  void OnIn(uint16_t port, InHandler h) { in_[port] = std::move(h); }

  void Out(uint16_t port, uint8_t value) {
    auto it = out_.find(port);
    if (it != out_.end()) it->second(value);
  }
  uint8_t In(uint16_t port) const {
    auto it = in_.find(port);
    return it == in_.end() ? 0xFF : it->second();
  }

 private:
  std::unordered_map<uint16_t, OutHandler> out_;
  std::unordered_map<uint16_t, InHandler> in_;
};

}  // namespace zovi::machine
