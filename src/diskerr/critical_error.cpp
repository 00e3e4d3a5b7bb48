/*
 * Answers DOS critical errors with a console message and a choice between ignoring and failing the
 * interrupted call. Bit 7 of AH makes that choice, and only the disk branch sets the flag that
 * other code can test afterwards. Installation registers a callback holding a reference to the
 * program, so that object must outlive the handler's use.
 */
#include "diskerr/critical_error.h"

#include "platform/console.h"

namespace zovi::diskerr {
namespace {

constexpr const char* kDiskErrorTexts[16] = {
    "write protect",        "unknown unit",       "drive not ready",
    "unknown command",      "data error (CRC)",   "bad request",
    "seek error",           "unknown media type", "sector not found",
    "printer out of paper", "write fault",        "read fault",
    "general failure",      "reserved",           "reserved",
    "invalid disk change",
};

constexpr uint16_t kNotDiskError = 0x8000;  // AH bit 7
constexpr uint16_t kMessageAttr = 0x0204;   // red, reverse
constexpr int kMessageColumn = 24;
constexpr int kMessageRow = 14;
constexpr uint16_t kDeviceErrorCode = 2;
constexpr uint8_t kActionIgnore = 0;

}  // namespace

const char* DiskErrorText(uint8_t code) {
  // The bound protects the 16-entry table: 15 is the last valid index.
  return code < 16 ? kDiskErrorTexts[code] : "unknown error";
}

platform::DosCritErrorReturn CriticalErrorHandler(program::Program& prog, uint16_t di, uint16_t ax,
                                                  uint16_t /*bp*/, uint16_t /*si*/) {
  platform::Platform& p = prog.platform;
  if (ax & kNotDiskError) {
    platform::ConPuts(p, "Device error");
    return platform::DosCritErrorReturn{true, 0, kDeviceErrorCode};
  }
  prog.critErrorSeen = kCritErrorFlagged;
  char message[81];
  // Only the low byte of DI selects the text: DI 0002h with AX 0001h gives "Error: drive not ready
  // on drive B".
  platform::ConFormat(message, sizeof message, "Error: %s on drive %c", DiskErrorText(uint8_t(di)),
                      char('A' + (ax & 0xFF)));
  platform::ConGotoXY(p, kMessageColumn, kMessageRow);
  platform::ConSetAttr(p, kMessageAttr);
  platform::ConPuts(p, message);
  platform::ConNormalAttr(p);
  return platform::DosCritErrorReturn{false, kActionIgnore, 0};
}

void InstallCriticalErrorHandler(program::Program& prog) {
  platform::DosSetCritErrorHandler(prog.platform,
                                   [&prog](uint16_t ax, uint16_t di, uint16_t bp, uint16_t si) {
                                     // The callback receives AX before DI, but the handler takes
                                     // DI first; both are 16-bit, so a swap would compile
                                     // unnoticed.
                                     return CriticalErrorHandler(prog, di, ax, bp, si);
                                   });
}

}  // namespace zovi::diskerr
