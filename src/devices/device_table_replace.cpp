#include "devices/device_table_replace.h"

#include "devices/device_record.h"
#include "platform/dos.h"

namespace zovi::devices {
namespace {

// The name beside made new, after what a save cut short left there has gone: a handle, or -1.
int CreateTemporary(platform::Platform& pf) {
  const int handle = platform::DosCreateNew(pf, kDeviceTableTemp);
  if (handle >= 0 || pf.dosError != platform::DOSERR_FILE_EXISTS) return handle;
  if (platform::DosDelete(pf, kDeviceTableTemp) != 0) return -1;
  return platform::DosCreateNew(pf, kDeviceTableTemp);
}

}  // namespace

int ReplaceDeviceTable(program::Program& p, const void* data, size_t count) {
  platform::Platform& pf = p.platform;
  const int handle = CreateTemporary(pf);
  if (handle < 0) return -1;
  bool written = platform::DosWriteBytes(pf, handle, data, count) == long(count);
  written = written && platform::DosCommit(pf, handle) == 0;
  written = platform::DosClose(pf, handle) == 0 && written;
  if (written && platform::DosRename(pf, kDeviceTableTemp, kDeviceTableName) == 0) return 0;
  platform::DosDelete(pf, kDeviceTableTemp);
  return -1;
}

}  // namespace zovi::devices
