#pragma once
// Where MS-DOS keeps the program's things in conventional memory.
//
//   0080:0000  DOS data: the block device header int 24h is given in BP:SI
//   1000:0000  environment block, 32 KB: "NAME=value" strings, an empty string, the word
//              0001h and the program's path
//   1800:0000  the program's PSP (PSP:002Ch environment segment, PSP:0080h default DTA)
//   1810:0000  the program's code: far routines the program installs (int 24h handler)
//   2010:0000  the program's data: strings and records the platform hands to DOS calls
//   2800:0000  the conventional-memory arena, up to A000:0000 (480 KB)
#include <cstdint>

#include "machine/memory_map.h"

namespace zovi::machine::dos {

constexpr uint16_t kDeviceHeaderOff = 0x0000;  // in kDosDataSeg
constexpr uint16_t kEnvSeg = kProgramSeg;
constexpr uint16_t kEnvParagraphs = 0x0800;  // 32 KB, the DOS limit
constexpr uint16_t kPspSeg = kEnvSeg + kEnvParagraphs;
constexpr uint16_t kProgramCodeSeg = kPspSeg + 0x10;
constexpr uint16_t kProgramDataSeg = kPspSeg + 0x810;
constexpr uint16_t kProgramDataBytes = 0x8000 - 0x100;
constexpr uint16_t kImageParagraphs = 0x1000;  // PSP and program image, 64 KB
constexpr uint16_t kArenaSeg = kPspSeg + kImageParagraphs;
constexpr uint16_t kPspEnvOff = 0x2C;
constexpr uint16_t kDefaultDtaOff = 0x80;
constexpr uint16_t kDtaBytes = 43;

}  // namespace zovi::machine::dos
