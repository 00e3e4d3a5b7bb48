#include "devices/device_table.h"

#include "devices/device_record.h"
#include "devices/device_table_replace.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/stream.h"

namespace zovi::devices {
namespace {

constexpr char kDefaultName[] = "*";
constexpr int kMessageBytes = 18;  // 17 characters and the 00h
constexpr char kCannotWrite[] = "can't file write";
constexpr char kBrokenTable[] = "ZADO.MDV broken";

// Writes one record where the stream stands and closes it; false when any of it was lost.
bool WriteAndClose(program::Program& p, platform::Stream* s, const DeviceRecord& record) {
  bool written = platform::StreamWrite(p.platform, s, record.data(), kRecordBytes) == kRecordBytes;
  return platform::StreamClose(p.platform, s) == 0 && written;
}

// A save that cannot be done says why, over the whole width of the other messages.
void ShowFailure(program::Program& p, const char* why) {
  char text[kMessageBytes];
  platform::ConFormat(text, sizeof text, "%-17s", why);
  ShowBoxMessage(p, text);
}

// Closes the file unchanged and says why nothing was stored: -1.
int GiveUp(program::Program& p, platform::Stream* s, const char* why) {
  platform::StreamClose(p.platform, s);
  ShowFailure(p, why);
  return -1;
}

// The file open for reading and writing, created first when DOS says it is not there;
// nullptr (the failure shown) when it cannot be had. A file that is there but cannot be
// opened (one the host refuses, a folder of that name) is left as it is: creating would
// replace all its records by the default one.
platform::Stream* OpenOrCreate(program::Program& p) {
  platform::Stream* s = platform::StreamOpen(p.platform, kDeviceTableName, "rb+");
  if (s != nullptr) return s;
  if (p.platform.dosError != platform::DOSERR_FILE_NOT_FOUND) {
    ShowFailure(p, kCannotWrite);
    return nullptr;
  }
  if (CreateDeviceTable(p) != 0) return nullptr;
  s = platform::StreamOpen(p.platform, kDeviceTableName, "rb+");
  if (s == nullptr) ShowFailure(p, kCannotWrite);
  return s;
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
  uint8_t devices[kParts];
  ReadDriverDevices(p, devices);
  const DeviceRecord record = MakeRecord(kDefaultName, devices);
  if (ReplaceDeviceTable(p, record.data(), record.size()) != 0) {
    ShowFailure(p, kCannotWrite);
    return -1;
  }
  ShowBoxMessage(p,
                 "New dev.\x1c"
                 "ZADO.MDV");
  return 0;
}

int StoreSongDevices(program::Program& p) {
  const program::FileList& list = p.fileList;
  if (list.cursor < 0 || list.cursor >= program::kFileListPlaces) return -1;
  const program::DirEntry& entry = list.entries[list.cursor];
  if (entry.flags & program::DE_DIR) return -1;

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
  if (index < 0 && tail != 0) return GiveUp(p, s, kBrokenTable);
  const long at = (index < 0 ? records : index) * kRecordBytes;
  if (platform::StreamSeek(p.platform, s, at, platform::SEEK_FROM_START) != 0) {
    return GiveUp(p, s, kCannotWrite);
  }
  if (!WriteAndClose(p, s, record)) {
    ShowFailure(p, kCannotWrite);
    return -1;
  }
  ShowStoreMessage(p, bare, index < 0 ? "ZADO.MDV" : "Exchange");
  return index < 0 ? 0 : 1;
}

}  // namespace zovi::devices
