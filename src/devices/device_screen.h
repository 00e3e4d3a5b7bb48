#pragma once
// The device select screen: a box over the text screen in which the user picks the device of
// each part A..H, sends the choice to the driver and may store it in the device table.
// The caller redraws the device lines when it returns.
#include "program/program.h"

namespace zovi::devices {

// Keys: ESC leaves, sending nothing; UP/DOWN choose the part; LEFT/RIGHT step its device,
// wrapping between 0 and DeviceCount; RETURN sends the choice and leaves; A sends it and
// writes a new device table; SPACE sends it and stores it as the record of the song under
// the list cursor. A choice that gives one device (other than 0) to two parts is refused
// with "Duplicate devices". With the mouse, the right button acts as RETURN and the left
// button on a part's device name steps it as RIGHT does.
void SelectDevices(program::Program& p);

}  // namespace zovi::devices
