#pragma once
// The driver's state as JSON, for scripted runs: play status, end state, control block
// fields, part devices, device names, title, PDX name, samples held and the hook chain.
#include <nlohmann/json.hpp>

namespace zovi::machine::mxdrv {

class Driver;

nlohmann::json DriverStateJson(Driver& driver);

}  // namespace zovi::machine::mxdrv
