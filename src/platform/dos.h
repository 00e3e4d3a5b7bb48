#pragma once
// MS-DOS operations (int 21h). Unless said otherwise they return 0 on success and -1 on
// failure (carry set); names are DOS names in Shift-JIS, paths may use "\" or "/".
// A call that fails leaves DOS's error code in Platform::dosError.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace zovi::platform {

// Attribute bits of a directory entry and of a search mask.
constexpr uint8_t DA_READONLY = 0x01;
constexpr uint8_t DA_HIDDEN = 0x02;
constexpr uint8_t DA_SYSTEM = 0x04;
constexpr uint8_t DA_DIRECTORY = 0x10;
constexpr uint8_t DA_ARCHIVE = 0x20;

// DOS error codes the program tells apart (Platform::dosError).
constexpr uint16_t DOSERR_FILE_NOT_FOUND = 0x02;
constexpr uint16_t DOSERR_DATA_ERROR = 0x17;  // the data are damaged (a member failing its CRC)
constexpr uint16_t DOSERR_FILE_EXISTS = 0x50;

// The search record (the DTA): DOS's search state, then the entry found.
struct DosFindRecord {
  uint8_t reserved[21] = {};  // kept for the next DosFindNext
  uint8_t attrib = 0;
  uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
  uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  uint32_t size = 0;
  char name[13] = {};  // "NAME.EXT", NUL-terminated, upper case
};
using DosFindData = DosFindRecord;

// AH=19h: the current drive, 0 = A:.
int DosGetDrive(Platform& p);
// AH=0Eh: selects `drive` if it exists (else the current drive stays); returns the number
// of logical drives.
int DosSetDrive(Platform& p, int drive);
// AH=47h: the current directory of `drive` (0 = current, 1 = A:) into `path` (64 bytes):
// no drive letter, no leading backslash, empty in the root.
int DosGetCurDir(Platform& p, int drive, char* path);
// AH=3Bh.
int DosChDir(Platform& p, const char* path);
// AH=4Eh with the attribute mask (10h adds directories; hidden and system need their bit).
int DosFindFirst(Platform& p, const char* pattern, uint8_t attrib, DosFindRecord& found);
// AH=4Fh: the next match of the search `found` holds.
int DosFindNext(Platform& p, DosFindRecord& found);

// AX=3D00h: a handle, or -1.
int DosOpenRead(Platform& p, const char* name);
// AH=3Dh with access 0 read, 1 write, 2 both: a handle, or -1.
int DosOpen(Platform& p, const char* name, int access);
// AH=3Ch: creates or empties a file, open for reading and writing: a handle, or -1.
int DosCreate(Platform& p, const char* name);
// AH=5Bh: creates a file that is not there yet, open for reading and writing: a handle, or
// -1 (DOSERR_FILE_EXISTS when the name is taken, by a file, a folder or a link).
int DosCreateNew(Platform& p, const char* name);
// AH=3Fh: reads up to `count` bytes to `buffer`; the number read (0 at the end), or -1.
int DosRead(Platform& p, int handle, FarPtr buffer, uint16_t count);
// AH=40h: writes `count` bytes from `buffer`; the number written, or -1. A count of 0 cuts
// the file at the present position.
int DosWrite(Platform& p, int handle, FarPtr buffer, uint16_t count);
// AH=40h from program memory, in pieces through the program's data segment; the number of
// bytes written, or -1 when the first piece fails.
long DosWriteBytes(Platform& p, int handle, const void* data, size_t count);
// AX=4200h: moves to `position` from the start.
int DosSeekSet(Platform& p, int handle, uint32_t position);
// AH=42h with origin 0 start, 1 present position, 2 end; the new position into `position`.
int DosSeek(Platform& p, int handle, int origin, int32_t offset, uint32_t& position);
// AH=3Eh.
int DosClose(Platform& p, int handle);
// AH=68h: writes what DOS holds of the file to the disk.
int DosCommit(Platform& p, int handle);
// AH=41h: deletes a file.
int DosDelete(Platform& p, const char* name);
// AH=56h: gives the file `from` the name `to` on the same drive. A file already named `to`
// is replaced in the same step (see the DOS model), so `to` never names a part of a file.
int DosRename(Platform& p, const char* from, const char* to);

// AH=48h: a block of `paragraphs` 16-byte units; its segment into `segment`. On failure
// `largest` (when given) receives the largest block to be had.
int DosAllocMem(Platform& p, uint16_t paragraphs, uint16_t& segment, uint16_t* largest = nullptr);
// AH=49h.
int DosFreeMem(Platform& p, uint16_t segment);
// AH=4Ah.
int DosResizeMem(Platform& p, uint16_t segment, uint16_t paragraphs);

// AX=3300h: Ctrl-Break checking, 0 off, 1 on.
int DosGetBreak(Platform& p);
// AX=3301h.
void DosSetBreak(Platform& p, int on);
// AH=2Ch: the time of day.
struct DosTime {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};
DosTime DosGetTime(Platform& p);
// AH=35h: the vector of interrupt `n` (null when not installed).
FarPtr DosGetVector(Platform& p, uint8_t n);
// AH=25h.
void DosSetVector(Platform& p, uint8_t n, FarPtr routine);
// AH=0Bh: whether a key is waiting.
bool DosKeyWaiting(Platform& p);

// The value of environment variable `name` from the environment block (PSP:002Ch, found
// through AH=62h) into `value` of `size` bytes; -1 when it is not set or does not fit.
int DosGetEnv(Platform& p, const char* name, char* value, size_t size);

// AX=4B00h: runs `program` (a path, no search) with no arguments and the program's
// environment, then AH=4Dh; returns the child's exit code, or -1 when it did not start.
int DosExec(Platform& p, const char* program);
// What the C runtime's search-and-spawn does: `program` in the current directory, then in
// each directory of PATH in turn; the child's exit code, or -1 when none started.
int DosExecSearchPath(Platform& p, const char* program);
// AH=4Ch: ends the process with `status`. Does not return.
[[noreturn]] void DosExit(Platform& p, int status);

// The critical-error handler (int 24h) as the program writes it: it gets the registers DOS
// enters it with and either resumes DOS with an action (0 ignore, 1 retry, 2 abort, 3 fail)
// or fails the interrupted DOS call itself with an error code.
struct DosCritErrorReturn {
  bool failCall = false;
  uint8_t action = 0;
  uint16_t errorCode = 0;
};
using DosCritErrorRoutine =
    std::function<DosCritErrorReturn(uint16_t ax, uint16_t di, uint16_t bp, uint16_t si)>;
// Places `routine` in the program's code and makes it the int 24h handler (AH=25h);
// returns its address.
FarPtr DosSetCritErrorHandler(Platform& p, DosCritErrorRoutine routine);

}  // namespace zovi::platform
