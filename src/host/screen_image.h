#pragma once
// The picture as it is shown: the composed graphics and text layers with the mouse pointer
// over them while the mouse driver shows it. Shared by the window and the script's `shot`.
#include <cstdint>
#include <vector>

#include "host/pointer.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

// Fills `frame` (resized to 640 x 400) with the screen at machine time `now`.
void ScreenImage(machine::Machine& machine, uint64_t now, std::vector<uint32_t>& frame);

}  // namespace zovi::host
