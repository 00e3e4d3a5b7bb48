#include "playback/devices_refresh.h"

#include "app/data_segment.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/program_data.h"
#include "playback/part_selection.h"

namespace zovi::playback {

void RefreshDevices(app::Program& p) {
  platform::FarPtr buffer = platform::ProgramData(p.platform, app::kDsPartDevices);
  platform::FarPtr parts = platform::DriverGetPartDevices(p.platform, buffer);
  platform::PeekBlock(p.platform, parts, p.assignedDevices.data(), p.assignedDevices.size());

  uint8_t highest = 0;
  platform::FarPtr names = platform::DriverGetDeviceTypes(
      p.platform, platform::ProgramData(p.platform, app::kDsDeviceNames), &highest);
  p.deviceCount = highest;
  platform::PeekBlock(p.platform, names, p.deviceTypeNames.data(), sizeof p.deviceTypeNames);
  TogglePartMask(p, 0);
}

void ResetDevices(app::Program& p) {
  platform::DriverInitDevices(p.platform);
  RefreshDevices(p);
  SelectPcmParts(p, 0);
}

void RestartSong(app::Program& p) {
  platform::DriverInitDevices(p.platform);
  platform::DriverPlay(p.platform);
}

}  // namespace zovi::playback
