#pragma once
// The device table file "zado.mdv" of the current directory: which device plays each part
// A..H of each song. Each operation opens the file, does its work and closes it again.
//
// A tail of fewer than 16 bytes at the end of the file (left by a write that did not
// complete) is no record: reading ignores it, and writing never changes it. A store that
// would have to append behind such a tail writes nothing, since the new record would not
// start on a record boundary and could never be read back; it says "ZADO.MDV broken".
//
// The writing operations show their outcome on the device box's message line, a failure
// too ("can't file write"; a disk error is also reported by the critical-error handler).
// A new file replaces the old one whole (see device_table_replace.h); a store changes the
// 16 bytes of one record in place, or appends 16.
#include "program/program.h"

namespace zovi::devices {

// Applies the record of the song under the list cursor, failing that the default record,
// to the driver: 0 the song's record, 1 the default record, -1 nothing applied. Device
// numbers above DeviceCount are sent as 0.
int LookupSongDevices(program::Program& p);

// Writes a new file holding only the default record with the driver's devices: 0, or -1
// when the file cannot be written (the old file, if any, is then left whole).
int CreateDeviceTable(program::Program& p);

// Stores the driver's devices as the record of the song under the list cursor: 1 its record
// replaced in place, 0 a record appended (the file is created first when DOS finds none),
// -1 nothing written. A file that cannot be opened for any other reason stays as it is.
int StoreSongDevices(program::Program& p);

}  // namespace zovi::devices
