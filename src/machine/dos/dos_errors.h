#pragma once
// MS-DOS int 21h error codes (returned in AX with the carry flag set) and the critical-error
// codes passed to int 24h in the low byte of DI.
#include <cstdint>

namespace zovi::machine::dos {

constexpr uint16_t kErrInvalidFunction = 0x01;
constexpr uint16_t kErrFileNotFound = 0x02;
constexpr uint16_t kErrPathNotFound = 0x03;
constexpr uint16_t kErrTooManyOpenFiles = 0x04;
constexpr uint16_t kErrAccessDenied = 0x05;
constexpr uint16_t kErrInvalidHandle = 0x06;
constexpr uint16_t kErrNotEnoughMemory = 0x08;
constexpr uint16_t kErrInvalidBlock = 0x09;
constexpr uint16_t kErrInvalidFormat = 0x0B;
constexpr uint16_t kErrInvalidAccess = 0x0C;
constexpr uint16_t kErrInvalidDrive = 0x0F;
constexpr uint16_t kErrNotSameDevice = 0x11;
constexpr uint16_t kErrNoMoreFiles = 0x12;
constexpr uint16_t kErrDataError = 0x17;  // data error (CRC)
constexpr uint16_t kErrFileExists = 0x50;

// Critical-error codes (int 24h, DI low byte).
constexpr uint8_t kCritWriteProtect = 0x00;
constexpr uint8_t kCritDriveNotReady = 0x02;
constexpr uint8_t kCritWriteFault = 0x0A;

}  // namespace zovi::machine::dos
