#pragma once
// Layout of the program's data segment: the buffers that services read or fill through far
// pointers. Each has its own place; nothing overlaps.
#include <cstdint>

namespace zovi::program {

constexpr uint16_t kDsPartDevices = 0x0000;   //   8 bytes: part devices from / to the driver
constexpr uint16_t kDsDeviceNames = 0x0010;   // 256 bytes: device type names buffer
constexpr uint16_t kDsSeenDevices = 0x0110;   //   8 bytes: the main loop's device watch
constexpr uint16_t kDsDevicePreset = 0x0120;  //   8 bytes: zeros for the device preset clear
constexpr uint16_t kDsDriverInfo = 0x0130;    //  32 bytes: driver information
constexpr uint16_t kDsPdxHeader = 0x0200;     // 768 bytes: the first 96 x 8 bytes of a PDX bank
constexpr uint16_t kDsFree = 0x0500;          // first offset not yet given out

}  // namespace zovi::program
