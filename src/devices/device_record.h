#pragma once
// ZADO.MDV, the device table of one directory of songs: a plain run of 16-byte records with
// no header and no terminator, in the order they were written.
//
//   00h  8 bytes  name: the song's DOS name before its dot, space-filled ("*" = default)
//   08h  8 bytes  device numbers of parts A..H, one unsigned byte each
//
// A record's name ends at its first space or 00h; names compare with a..z taken as A..Z.
// Only a "*" record in first place is the default record.
#include <array>
#include <cstdint>

#include "program/program.h"

namespace zovi::devices {

constexpr const char kDeviceTableName[] = "zado.mdv";
constexpr int kRecordBytes = 16;
constexpr int kRecordNameBytes = 8;
constexpr int kParts = 8;
constexpr char kDefaultRecordMark = '*';

using DeviceRecord = std::array<uint8_t, kRecordBytes>;

// The name filled to 8 bytes with spaces (at most 8 characters are taken), then the devices.
DeviceRecord MakeRecord(const char* name, const uint8_t* devices);
// True when the record's name equals `name` (a bare song name, or one with its extension
// when `extension` is given, e.g. ".MDX"), letters compared without case.
bool RecordNamed(const DeviceRecord& record, const char* name, const char* extension = "");
bool IsDefaultRecord(const DeviceRecord& record);
// The song's name up to its dot, at most 8 characters, into `bare` (9 bytes).
void BareSongName(const char* fileName, char* bare);

// The eight devices the driver holds now, through the program's part-device buffer.
void ReadDriverDevices(program::Program& p, uint8_t* devices);
// Sends eight devices to the driver.
void SendDriverDevices(program::Program& p, const uint8_t* devices);

// A message on the device select box's message line, red reverse, then back to the box's
// green. The window must be the box.
void ShowBoxMessage(program::Program& p, const char* text);

}  // namespace zovi::devices
