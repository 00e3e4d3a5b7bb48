#pragma once
// The names of the driver's device types as the program shows them.
#include "program/program.h"

namespace zovi::devices {

constexpr int kDeviceNameChars = 7;

// The name of device `number`: its DeviceTypeNames entry up to its 00h and never more than
// 7 characters (an entry filled to all 8 bytes has no 00h), without the spaces a driver may
// pad it with, so that the device lines can right-align it. A number beyond the 32 entries
// shows as its decimal value, so that every number the driver allows can still be told apart.
void DeviceNameOf(const program::Program& p, int number, char (&name)[kDeviceNameChars + 1]);

}  // namespace zovi::devices
