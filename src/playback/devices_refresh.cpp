/*
 * Copies part devices and type names from the far pointers the driver returns into the program's
 * state, and reinitialises the devices for a reset or a song restart.
 */
#include "playback/devices_refresh.h"

#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/program_data.h"
#include "playback/part_selection.h"
#include "program/data_segment.h"

namespace zovi::playback {

void RefreshDevices(program::Program& p) {
  platform::FarPtr buffer = platform::ProgramData(p.platform, program::kDsPartDevices);
  platform::FarPtr parts = platform::DriverGetPartDevices(p.platform, buffer);
  platform::PeekBlock(p.platform, parts, p.assignedDevices.data(), p.assignedDevices.size());

  uint8_t highest = 0;
  platform::FarPtr names = platform::DriverGetDeviceTypes(
      p.platform, platform::ProgramData(p.platform, program::kDsDeviceNames), &highest);
  p.deviceCount = highest;
  platform::PeekBlock(p.platform, names, p.deviceTypeNames.data(), sizeof p.deviceTypeNames);
  // Rebuilds the mask from assignedDevices, so it must come after that copy.
  TogglePartMask(p, 0);
}

void ResetDevices(program::Program& p) {
  platform::DriverInitDevices(p.platform);
  // Must follow the initialisation, or the old devices would be copied.
  RefreshDevices(p);
  SelectPcmParts(p, 0);
}

void RestartSong(program::Program& p) {
  platform::DriverInitDevices(p.platform);
  platform::DriverPlay(p.platform);
}

}  // namespace zovi::playback
