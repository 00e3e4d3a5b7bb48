#include "devices/device_table.h"

#include "devices/device_record.h"
#include "platform/console.h"
#include "platform/stream.h"

namespace zovi::devices {
namespace {

constexpr char kDefaultName[] = "*";
constexpr int kMessageBytes = 18;  // 17 characters and the 00h

// Writes one record where the stream stands and closes it; false when any of it was lost.
bool WriteAndClose(program::Program& p, platform::Stream* s, const DeviceRecord& record) {
  bool written = platform::StreamWrite(p.platform, s, record.data(), kRecordBytes) == kRecordBytes;
  return platform::StreamClose(p.platform, s) == 0 && written;
}

platform::Stream* OpenOrCreate(program::Program& p) {
  platform::Stream* s = platform::StreamOpen(p.platform, kDeviceTableName, "rb+");
  if (s != nullptr) return s;
  if (CreateDeviceTable(p) != 0) return nullptr;
  return platform::StreamOpen(p.platform, kDeviceTableName, "rb+");
}

// Reads whole records from the start until the first named `bare`: its index, or -1 with
// `records` the number of whole records and `tail` the bytes after them.
long FindSongRecord(program::Program& p, platform::Stream* s, const char* bare, long& records,
                    size_t& tail) {
  DeviceRecord record;
  records = 0;
  for (;;) {
    tail = platform::StreamRead(p.platform, s, record.data(), kRecordBytes);
    if (tail != kRecordBytes) return -1;
    if (RecordNamed(record, bare)) return records;
    ++records;
  }
}

void ShowStoreMessage(program::Program& p, const char* bare, const char* what) {
  char text[kMessageBytes];
  platform::ConFormat(text, sizeof text, "%-8s\x1c%s", bare, what);
  ShowBoxMessage(p, text);
}

}  // namespace

int CreateDeviceTable(program::Program& p) {
  platform::Stream* s = platform::StreamOpen(p.platform, kDeviceTableName, "wb");
  if (s == nullptr) return -1;
  uint8_t devices[kParts];
  ReadDriverDevices(p, devices);
  if (!WriteAndClose(p, s, MakeRecord(kDefaultName, devices))) return -1;
  ShowBoxMessage(p,
                 "New dev.\x1c"
                 "ZADO.MDV");
  return 0;
}

int StoreSongDevices(program::Program& p) {
  const browser::FileList& list = p.fileList;
  if (list.cursor < 0 || list.cursor >= browser::kFileListPlaces) return -1;
  const browser::DirEntry& entry = list.entries[list.cursor];
  if (entry.flags & browser::DE_DIR) return -1;

  char bare[kRecordNameBytes + 1];
  BareSongName(entry.name, bare);
  uint8_t devices[kParts];
  ReadDriverDevices(p, devices);
  const DeviceRecord record = MakeRecord(bare, devices);

  platform::Stream* s = OpenOrCreate(p);
  if (s == nullptr) return -1;
  long records = 0;
  size_t tail = 0;
  long index = FindSongRecord(p, s, bare, records, tail);
  if (index < 0 && tail != 0) {
    platform::StreamClose(p.platform, s);
    return -1;
  }
  long at = (index < 0 ? records : index) * kRecordBytes;
  if (platform::StreamSeek(p.platform, s, at, platform::SEEK_FROM_START) != 0) {
    platform::StreamClose(p.platform, s);
    return -1;
  }
  if (!WriteAndClose(p, s, record)) return -1;
  ShowStoreMessage(p, bare, index < 0 ? "ZADO.MDV" : "Exchange");
  return index < 0 ? 0 : 1;
}

}  // namespace zovi::devices
