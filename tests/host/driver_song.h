#pragma once
// A song playing in the machine's driver, sent and started through int F1h as the program's
// loader does, for what the host shows of the song playing.
#include <string>

namespace zovi::machine {
class Machine;
}

namespace zovi::host::testing {

// A silent song of some seconds titled `title`, naming the PDX bank `pdx` (none when
// empty); true when the driver took it and plays it.
bool PlayInDriver(machine::Machine& m, const std::string& title, const std::string& pdx = "");

}  // namespace zovi::host::testing
