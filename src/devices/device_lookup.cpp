#include "devices/device_record.h"
#include "devices/device_table.h"
#include "platform/stream.h"

namespace zovi::devices {
namespace {

constexpr char kSongExtension[] = ".MDX";

bool ReadRecord(program::Program& p, platform::Stream* s, DeviceRecord& record) {
  return platform::StreamRead(p.platform, s, record.data(), kRecordBytes) == kRecordBytes;
}

// A number the driver does not know would select nothing sensible there: it becomes "no
// device". The bound is on the number alone, so every part may keep any valid device.
void Apply(program::Program& p, const DeviceRecord& record) {
  uint8_t devices[kParts];
  for (int i = 0; i < kParts; ++i) {
    uint8_t d = record[kRecordNameBytes + i];
    devices[i] = d > p.deviceCount ? 0 : d;
  }
  SendDriverDevices(p, devices);
}

// The first record of the song, or the default record; 0, 1 or -1 as the lookup answers.
int FindRecord(program::Program& p, platform::Stream* s, const char* song, DeviceRecord& record) {
  while (ReadRecord(p, s, record)) {
    if (RecordNamed(record, song, kSongExtension)) return 0;
  }
  if (platform::StreamSeek(p.platform, s, 0, platform::SEEK_FROM_START) != 0) return -1;
  if (!ReadRecord(p, s, record) || !IsDefaultRecord(record)) return -1;
  return 1;
}

}  // namespace

int LookupSongDevices(program::Program& p) {
  const program::FileList& list = p.fileList;
  if (list.cursor < 0 || list.cursor >= program::kFileListPlaces) return -1;
  platform::Stream* s = platform::StreamOpen(p.platform, kDeviceTableName, "rb");
  if (s == nullptr) return -1;
  DeviceRecord record;
  int result = FindRecord(p, s, list.entries[list.cursor].name, record);
  if (result >= 0) Apply(p, record);
  platform::StreamClose(p.platform, s);
  return result;
}

}  // namespace zovi::devices
