/*
 * Turns a device number into a short text label, falling back to decimal digits outside the name
 * table.
 */
#include "devices/device_names.h"

#include "platform/console.h"

namespace zovi::devices {

void DeviceNameOf(const program::Program& p, int number, char (&name)[kDeviceNameChars + 1]) {
  if (number < 0 || number >= int(p.deviceTypeNames.size())) {
    platform::ConFormat(name, sizeof name, "%d", number);
    return;
  }
  const auto& entry = p.deviceTypeNames[number];
  int n = 0;
  // Stopping at 7 keeps the last element free for the terminator.
  while (n < kDeviceNameChars && entry[n] != 0) {
    name[n] = entry[n];
    ++n;
  }
  while (n > 0 && name[n - 1] == ' ') --n;
  name[n] = 0;
}

}  // namespace zovi::devices
