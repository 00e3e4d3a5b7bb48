#pragma once
// Critical errors: DOS calls the int 24h handler while a disk operation fails.
//
// On entry:
//   AH  bit 7: 0 disk error (then AL = drive, 0 = A:), 1 other device
//       bit 0: 1 the failing operation was a write
//       bits 2-1: area (0 system, 1 FAT, 2 directory, 3 data)
//       bits 3, 4, 5: fail, retry, ignore allowed (always all three here)
//   DI  low byte: error code (0 write protect, 2 drive not ready, 0Ah write fault)
//   BP:SI  the failing device's header (the block device header in the DOS data segment)
// On return:
//   carry clear: AL = action: 0 ignore, 1 retry, 2 abort, 3 fail
//   carry set:   the handler has gone straight back to the program past DOS; the
//                interrupted call returns with the registers it was entered with, carry
//                set and AX = the handler's AX (the error code it chose)
//
// How the interrupted call ends:
//   ignore, fail  the call fails with its own error code (a search finds nothing more,
//                 an open "path not found", a create "access denied"); a write that met a
//                 full disk returns the number of bytes that did reach the disk
//   retry         the operation is tried again, at most kMaxCriticalRetries times, then
//                 it ends as for fail
//   abort         the process ends (ProcessExit with status 0), as DOS terminates it
//
// Until the program installs its own handler, vector 24h holds DOS's, which answers fail.
#include <cstdint>

namespace zovi::machine::dos {

constexpr int kMaxCriticalRetries = 3;

constexpr uint8_t kAreaDirectory = 2;
constexpr uint8_t kAreaData = 3;

constexpr uint8_t kActionIgnore = 0;
constexpr uint8_t kActionRetry = 1;
constexpr uint8_t kActionAbort = 2;
constexpr uint8_t kActionFail = 3;

// AH for a disk error: all three answers allowed, the area, and the write bit.
constexpr uint8_t CriticalAh(uint8_t area, bool write) {
  return uint8_t(0x38 | (area << 1) | (write ? 1 : 0));
}

}  // namespace zovi::machine::dos
