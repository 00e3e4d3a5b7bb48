/*
 * Creates, fills and commits a temporary file, then renames it; a failure at any step fails the
 * whole replacement.
 */
#include "devices/device_table_replace.h"

#include "devices/device_record.h"
#include "platform/dos.h"

namespace zovi::devices {

int ReplaceDeviceTable(program::Program& p, const void* data, size_t count) {
  platform::Platform& pf = p.platform;
  const int handle = platform::DosCreate(pf, kDeviceTableTemp);
  if (handle < 0) return -1;
  bool written = platform::DosWriteBytes(pf, handle, data, count) == long(count);
  written = written && platform::DosCommit(pf, handle) == 0;
  // Close stands before `written` so that the handle is released even after a failed write or
  // commit.
  written = platform::DosClose(pf, handle) == 0 && written;
  if (written && platform::DosRename(pf, kDeviceTableTemp, kDeviceTableName) == 0) return 0;
  platform::DosDelete(pf, kDeviceTableTemp);
  return -1;
}

}  // namespace zovi::devices
