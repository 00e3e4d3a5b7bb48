/*
 * Builds and matches device table records, and carries the eight device numbers between the driver
 * and ordinary arrays. Both driver transfers use the same buffer in the program's data segment, so
 * callers keep their own copy of the devices. The message helper writes at a fixed place in
 * whichever window is current.
 */
#include "devices/device_record.h"

#include <cstring>

#include "platform/console.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/program_data.h"
#include "program/data_segment.h"

namespace zovi::devices {
namespace {

constexpr int kMessageColumn = 2, kMessageRow = 10;
constexpr uint16_t kAttrMessage = 0x204;  // red, reverse
constexpr uint16_t kAttrBoxText = 0x002;  // green

char Folded(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int RecordNameLength(const DeviceRecord& record) {
  // A name that fills all 8 bytes has no terminator, so the bound must end the scan.
  int n = 0;
  while (n < kRecordNameBytes && record[n] != ' ' && record[n] != 0) ++n;
  return n;
}

}  // namespace

DeviceRecord MakeRecord(const char* name, const uint8_t* devices) {
  DeviceRecord record;
  // Filling first gives a short name the spaces that later mark its end: "AB" is followed by six
  // of them.
  record.fill(' ');
  for (int i = 0; i < kRecordNameBytes && name[i] != 0; ++i) record[i] = uint8_t(name[i]);
  std::memcpy(record.data() + kRecordNameBytes, devices, kParts);
  return record;
}

bool RecordNamed(const DeviceRecord& record, const char* name, const char* extension) {
  const int length = RecordNameLength(record);
  const size_t extLength = std::strlen(extension);
  // Equal lengths keep both loops inside `name` and reject mere prefixes: "SONG" with ".MDX" needs
  // 8 characters, so "SONG1.MDX" with 9 fails.
  if (std::strlen(name) != length + extLength) return false;
  for (int i = 0; i < length; ++i) {
    if (Folded(char(record[i])) != Folded(name[i])) return false;
  }
  for (size_t i = 0; i < extLength; ++i) {
    if (Folded(extension[i]) != Folded(name[length + i])) return false;
  }
  return true;
}

bool IsDefaultRecord(const DeviceRecord& record) {
  return record[0] == kDefaultRecordMark;
}

void BareSongName(const char* fileName, char* bare) {
  int n = 0;
  while (n < kRecordNameBytes && fileName[n] != 0 && fileName[n] != '.') {
    bare[n] = fileName[n];
    ++n;
  }
  bare[n] = 0;
}

void ReadDriverDevices(program::Program& p, uint8_t* devices) {
  platform::FarPtr buffer = platform::ProgramData(p.platform, program::kDsPartDevices);
  platform::FarPtr at = platform::DriverGetPartDevices(p.platform, buffer);
  // Reads from the address the driver call returned, which need not be assumed equal to the buffer
  // passed in.
  platform::PeekBlock(p.platform, at, devices, kParts);
}

void SendDriverDevices(program::Program& p, const uint8_t* devices) {
  platform::FarPtr buffer = platform::ProgramData(p.platform, program::kDsPartDevices);
  // The driver call receives only an address, so the devices must be in the buffer before it.
  platform::PokeBlock(p.platform, buffer, devices, kParts);
  platform::DriverSetPartDevices(p.platform, buffer);
}

void ShowBoxMessage(program::Program& p, const char* text) {
  platform::ConGotoXY(p.platform, kMessageColumn, kMessageRow);
  platform::ConSetAttr(p.platform, kAttrMessage);
  platform::ConPuts(p.platform, text);
  platform::ConSetAttr(p.platform, kAttrBoxText);
}

}  // namespace zovi::devices
