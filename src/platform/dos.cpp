/*
 * Carries out each DOS operation as an int 21h call on the emulated machine: Fn puts the function
 * number in AX, the wrapper loads the other registers, Call raises the interrupt, and the wrapper
 * turns the registers that come back into a result, carry meaning failure where the function
 * reports one. DOS takes strings by segment and offset, so they are first copied into fixed areas
 * of the program's data segment. Those areas are shared and later calls overwrite them, so nothing
 * may be kept there between calls.
 */
#include "platform/dos.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "machine/dos/dos_layout.h"
#include "machine/machine.h"
#include "machine/process_exit.h"

namespace zovi::platform {

namespace {

namespace md = machine::dos;

// The program's data segment: two path strings, then a byte buffer (the last 512 bytes
// are the streams' transfer buffer).
constexpr machine::FarPtr kPathA{md::kProgramDataSeg, 0x0000};
// Takes the second name of a rename. DosExec also builds its parameter block at 0180h and the
// command tail at 01A0h inside this area, which works because the program's path goes to kPathA.
constexpr machine::FarPtr kPathB{md::kProgramDataSeg, 0x0100};
constexpr uint16_t kPathBytes = 0x100;
constexpr machine::FarPtr kBytes{md::kProgramDataSeg, 0x0200};
// Up to the program's own records at 6000h (see platform/program_data.h).
constexpr uint16_t kBytesSize = 0x6000 - 0x0200;

// The registers come in by value, so the caller's copy stays unchanged and results must be taken
// from the return value.
machine::Regs Call(Platform& p, machine::Regs r) {
  p.machine->Interrupt(0x21, r);
  p.machine->Service();
  return r;
}

// Fn(0x33, 0x01) gives AX = 3301h; functions without a subfunction leave AL at 0.
machine::Regs Fn(uint8_t ah, uint8_t al = 0) {
  machine::Regs r;
  r.ax = uint16_t(ah << 8 | al);
  return r;
}

// Puts a NUL-terminated string where DOS can read it (cut to the buffer) and points DS:DX
// at it.
void PassString(Platform& p, machine::FarPtr at, const char* s, machine::Regs& r) {
  // At most 255 bytes are copied, so the NUL still falls inside the 256-byte area and a long
  // string cannot run into the next one.
  size_t n = std::min(std::strlen(s), size_t(kPathBytes - 1));
  p.machine->memory().WriteBlock(at, s, n);
  p.machine->memory().Write8(at + int(n), 0);
  r.ds = at.seg;
  r.dx = at.off;
}

// Copies field by field because the DTA is packed: the size stands at 1Ah there, while a C++
// compiler normally aligns that 32-bit member to 1Ch.
void ReadRecord(Platform& p, machine::FarPtr dta, DosFindRecord& f) {
  machine::Memory& m = p.machine->memory();
  m.ReadBlock(dta, f.reserved, sizeof f.reserved);
  f.attrib = m.Read8(dta + 0x15);
  f.time = m.Read16(dta + 0x16);
  f.date = m.Read16(dta + 0x18);
  // Low word first: 86A0h at 1Ah and 0001h at 1Ch make 186A0h, or 100000 bytes.
  f.size = m.Read16(dta + 0x1A) | uint32_t(m.Read16(dta + 0x1C)) << 16;
  m.ReadBlock(dta + 0x1E, f.name, sizeof f.name);
  f.name[sizeof f.name - 1] = 0;
}

void WriteRecord(Platform& p, machine::FarPtr dta, const DosFindRecord& f) {
  machine::Memory& m = p.machine->memory();
  m.WriteBlock(dta, f.reserved, sizeof f.reserved);
  m.Write8(dta + 0x15, f.attrib);
  m.Write16(dta + 0x16, f.time);
  m.Write16(dta + 0x18, f.date);
  m.Write16(dta + 0x1A, uint16_t(f.size));
  m.Write16(dta + 0x1C, uint16_t(f.size >> 16));
  m.WriteBlock(dta + 0x1E, f.name, sizeof f.name);
}

// Asks DOS each time instead of assuming an address, so the find calls follow whichever DTA is
// current.
machine::FarPtr CurrentDta(Platform& p) {
  machine::Regs r = Call(p, Fn(0x2F));
  return machine::FarPtr{r.es, r.bx};
}

// Serves byte counts as well as handles. AX is widened from 16 unsigned bits, so even FFFFh comes
// out as 65535 and cannot be mistaken for -1.
int HandleOrFail(const machine::Regs& r) {
  return r.carry ? -1 : int(r.ax);
}

}  // namespace

int DosGetDrive(Platform& p) {
  return Call(p, Fn(0x19)).al();
}

int DosSetDrive(Platform& p, int drive) {
  machine::Regs r = Fn(0x0E);
  r.set_dl(uint8_t(drive));
  return Call(p, r).al();
}

int DosGetCurDir(Platform& p, int drive, char* path) {
  machine::Regs r = Fn(0x47);
  r.set_dl(uint8_t(drive));
  r.ds = kPathA.seg;
  r.si = kPathA.off;
  r = Call(p, r);
  if (r.carry) return -1;
  p.machine->memory().ReadBlock(kPathA, path, 64);
  path[63] = 0;
  return 0;
}

int DosChDir(Platform& p, const char* path) {
  machine::Regs r = Fn(0x3B);
  PassString(p, kPathA, path, r);
  return Call(p, r).carry ? -1 : 0;
}

int DosFindFirst(Platform& p, const char* pattern, uint8_t attrib, DosFindRecord& found) {
  // The pattern and the DTA are separate memory, so PassString does not disturb the search record.
  // On failure `found` keeps its old contents.
  machine::FarPtr dta = CurrentDta(p);
  machine::Regs r = Fn(0x4E);
  r.cx = attrib;
  PassString(p, kPathA, pattern, r);
  r = Call(p, r);
  if (r.carry) return -1;
  ReadRecord(p, dta, found);
  return 0;
}

int DosFindNext(Platform& p, DosFindRecord& found) {
  machine::FarPtr dta = CurrentDta(p);
  // DOS continues from the state in the DTA, which another search may have overwritten since.
  // Putting this record back first lets several searches run interleaved, each with its own
  // DosFindRecord.
  WriteRecord(p, dta, found);
  machine::Regs r = Call(p, Fn(0x4F));
  if (r.carry) return -1;
  ReadRecord(p, dta, found);
  return 0;
}

int DosOpenRead(Platform& p, const char* name) {
  return DosOpen(p, name, 0);
}

int DosOpenRead(Platform& p, const char* name, uint16_t* error) {
  machine::Regs r = Fn(0x3D);
  PassString(p, kPathA, name, r);
  r = Call(p, r);
  *error = r.carry ? r.ax : 0;
  return HandleOrFail(r);
}

int DosOpen(Platform& p, const char* name, int access) {
  machine::Regs r = Fn(0x3D, uint8_t(access));
  PassString(p, kPathA, name, r);
  return HandleOrFail(Call(p, r));
}

int DosCreate(Platform& p, const char* name) {
  machine::Regs r = Fn(0x3C);
  r.cx = 0;
  PassString(p, kPathA, name, r);
  return HandleOrFail(Call(p, r));
}

int DosRead(Platform& p, int handle, FarPtr buffer, uint16_t count) {
  machine::Regs r = Fn(0x3F);
  r.bx = uint16_t(handle);
  r.cx = count;
  r.ds = buffer.seg;
  r.dx = buffer.off;
  return HandleOrFail(Call(p, r));
}

int DosWrite(Platform& p, int handle, FarPtr buffer, uint16_t count) {
  machine::Regs r = Fn(0x40);
  r.bx = uint16_t(handle);
  r.cx = count;
  r.ds = buffer.seg;
  r.dx = buffer.off;
  return HandleOrFail(Call(p, r));
}

// Pieces are at most 5E00h (24064) bytes: 50000 bytes go out as 24064, 24064 and 1872. The loop
// body runs once even for a count of 0, so that request still reaches DOS and cuts the file.
long DosWriteBytes(Platform& p, int handle, const void* data, size_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  do {
    uint16_t piece = uint16_t(std::min<size_t>(count - done, kBytesSize));
    p.machine->memory().WriteBlock(kBytes, bytes + done, piece);
    int n = DosWrite(p, handle, FarPtr{kBytes.seg, kBytes.off}, piece);
    // An error after earlier pieces succeeded returns the bytes already written, so a caller must
    // compare the result with `count`, not just test for -1.
    if (n < 0) return done ? long(done) : -1;
    done += size_t(n);
    if (n < piece) break;  // the disk is full
  } while (done < count);
  return long(done);
}

int DosSeekSet(Platform& p, int handle, uint32_t position) {
  uint32_t at = 0;
  // The cast keeps the bit pattern, and DosSeek splits it into words again, so positions of
  // 80000000h and above reach DOS unchanged.
  return DosSeek(p, handle, 0, int32_t(position), at);
}

int DosSeek(Platform& p, int handle, int origin, int32_t offset, uint32_t& position) {
  machine::Regs r = Fn(0x42, uint8_t(origin));
  r.bx = uint16_t(handle);
  // CX:DX holds the signed offset, high word in CX: -2 becomes FFFFh:FFFEh.
  r.cx = uint16_t(uint32_t(offset) >> 16);
  r.dx = uint16_t(offset);
  r = Call(p, r);
  if (r.carry) return -1;
  position = uint32_t(r.dx) << 16 | r.ax;
  return 0;
}

int DosClose(Platform& p, int handle) {
  machine::Regs r = Fn(0x3E);
  r.bx = uint16_t(handle);
  return Call(p, r).carry ? -1 : 0;
}

int DosCommit(Platform& p, int handle) {
  machine::Regs r = Fn(0x68);
  r.bx = uint16_t(handle);
  return Call(p, r).carry ? -1 : 0;
}

int DosDelete(Platform& p, const char* name) {
  machine::Regs r = Fn(0x41);
  PassString(p, kPathA, name, r);
  return Call(p, r).carry ? -1 : 0;
}

int DosRename(Platform& p, const char* from, const char* to) {
  machine::Regs r = Fn(0x56);
  // The new name goes first because PassString always answers in DS:DX; its address is moved to
  // ES:DI before the second call reuses those registers for the old name.
  PassString(p, kPathB, to, r);
  r.es = r.ds;
  r.di = r.dx;
  PassString(p, kPathA, from, r);
  return Call(p, r).carry ? -1 : 0;
}

int DosAllocMem(Platform& p, uint16_t paragraphs, uint16_t& segment, uint16_t* largest) {
  machine::Regs r = Fn(0x48);
  r.bx = paragraphs;
  r = Call(p, r);
  if (r.carry) {
    // On failure DOS returns the largest available size in BX, and `segment` is left untouched.
    if (largest) *largest = r.bx;
    return -1;
  }
  segment = r.ax;
  return 0;
}

int DosFreeMem(Platform& p, uint16_t segment) {
  machine::Regs r = Fn(0x49);
  r.es = segment;
  return Call(p, r).carry ? -1 : 0;
}

int DosResizeMem(Platform& p, uint16_t segment, uint16_t paragraphs) {
  machine::Regs r = Fn(0x4A);
  r.es = segment;
  r.bx = paragraphs;
  return Call(p, r).carry ? -1 : 0;
}

int DosGetBreak(Platform& p) {
  return Call(p, Fn(0x33, 0x00)).dl();
}

void DosSetBreak(Platform& p, int on) {
  machine::Regs r = Fn(0x33, 0x01);
  r.set_dl(on ? 1 : 0);
  Call(p, r);
}

DosTime DosGetTime(Platform& p) {
  machine::Regs r = Call(p, Fn(0x2C));
  return DosTime{r.ch(), r.cl(), r.dh(), r.dl()};
}

FarPtr DosGetVector(Platform& p, uint8_t n) {
  machine::Regs r = Call(p, Fn(0x35, n));
  return FarPtr{r.es, r.bx};
}

void DosSetVector(Platform& p, uint8_t n, FarPtr routine) {
  machine::Regs r = Fn(0x25, n);
  r.ds = routine.seg;
  r.dx = routine.off;
  Call(p, r);
}

bool DosKeyWaiting(Platform& p) {
  return Call(p, Fn(0x0B)).al() == 0xFF;
}

int DosGetEnv(Platform& p, const char* name, char* value, size_t size) {
  machine::Regs r = Call(p, Fn(0x62));
  machine::Memory& m = p.machine->memory();
  machine::FarPtr at{m.Read16(machine::FarPtr{r.bx, md::kPspEnvOff}), 0};
  // The "=" keeps a search for PATH from matching a longer name such as PATHEXT. The comparison is
  // case-sensitive.
  std::string prefix = std::string(name) + "=";
  // Strings until the empty one; the block is at most 32 KB.
  while (at.off < 0x8000) {
    std::string var = m.ReadString(at, 0x8000 - at.off);
    if (var.empty()) break;
    if (var.compare(0, prefix.size(), prefix) == 0) {
      std::string v = var.substr(prefix.size());
      // The terminating NUL must fit too: a 1024-byte buffer takes a value of up to 1023 bytes.
      // Otherwise `value` is not written.
      if (v.size() + 1 > size) return -1;
      std::memcpy(value, v.c_str(), v.size() + 1);
      return 0;
    }
    // Steps over the string and its NUL: after "A=1" at offset 0 the next string starts at 4.
    at = at + int(var.size() + 1);
  }
  return -1;
}

int DosExec(Platform& p, const char* program) {
  // The parameter block: environment 0 (the parent's), an empty command tail, no FCBs.
  machine::Memory& m = p.machine->memory();
  machine::FarPtr block = kPathB + 0x80;
  machine::FarPtr tail = kPathB + 0xA0;
  // A length byte of 0 followed by a carriage return is how DOS expects an empty command tail.
  m.Write8(tail, 0);
  m.Write8(tail + 1, 0x0D);
  m.Write16(block, 0);
  m.WriteFar(block + 2, tail);
  m.WriteFar(block + 6, machine::FarPtr{});
  m.WriteFar(block + 10, machine::FarPtr{});
  machine::Regs r = Fn(0x4B, 0x00);
  PassString(p, kPathA, program, r);
  r.es = block.seg;
  r.bx = block.off;
  if (Call(p, r).carry) return -1;
  // AL is the exit code, 0 to 255, so it never collides with -1; AH, which tells how the child
  // ended, is dropped.
  return Call(p, Fn(0x4D)).al();
}

int DosExecSearchPath(Platform& p, const char* program) {
  int code = DosExec(p, program);
  // A program name with a drive or directory is tried just once, as PATH applies to bare names.
  if (code >= 0 || std::strpbrk(program, "\\/:")) return code;
  char path[1024];
  if (DosGetEnv(p, "PATH", path, sizeof path) != 0) return -1;
  std::string list = path;
  size_t pos = 0;
  // For "A;;B" `pos` goes 0, 2, 3, then 5, past the length of 4, which ends the loop. Empty
  // entries, including one after a trailing semicolon, are skipped.
  while (pos <= list.size()) {
    size_t semi = list.find(';', pos);
    std::string dir = list.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    pos = semi == std::string::npos ? list.size() + 1 : semi + 1;
    if (dir.empty()) continue;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    code = DosExec(p, (dir + program).c_str());
    if (code >= 0) return code;
  }
  return -1;
}

void DosExit(Platform& p, int status) {
  Call(p, Fn(0x4C, uint8_t(status)));
  // 4Ch ends the process by unwinding; nothing comes back here.
  throw machine::ProcessExit{status & 0xFF};
}

// Returns the new handler's address, not the one it replaces; a caller that wants to restore the
// old handler must read it with DosGetVector first.
FarPtr DosSetCritErrorHandler(Platform& p, DosCritErrorRoutine routine) {
  machine::FarPtr at = p.machine->code().Add(
      md::kProgramCodeSeg,
      [routine = std::move(routine)](machine::Regs& r) {
        // The routine receives copies of the registers, so it can influence DOS only through its
        // return value: carry and an error code in AX, or an action in AL with carry clear.
        DosCritErrorReturn back = routine(r.ax, r.di, r.bp, r.si);
        if (back.failCall) {
          r.carry = true;
          r.ax = back.errorCode;
        } else {
          r.carry = false;
          r.set_al(back.action);
        }
      },
      "program critical-error handler");
  FarPtr routineAt{at.seg, at.off};
  DosSetVector(p, 0x24, routineAt);
  return routineAt;
}

}  // namespace zovi::platform
