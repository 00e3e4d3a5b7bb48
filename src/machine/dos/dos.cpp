/*
 * Serves the program's int 21h calls. The constructor puts the environment, the PSP fields and a
 * device header into machine memory and installs interrupts 21h, 24h and 28h. For each call Int21
 * picks a member function by AH, which takes its arguments from the registers and leaves its
 * results there. RaiseCritical runs the int 24h handler and turns its answer into a retry, a
 * failure, an unwinding that Int21 completes through unwind_, or the end of the process, which
 * leaves as a ProcessExit exception.
 */
#include "machine/dos/dos.h"

#include <algorithm>

#include "machine/dos/dos_errors.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/environment.h"
#include "machine/machine.h"
#include "machine/process_exit.h"

// The host's environment; POSIX leaves its declaration to the program.
extern char** environ;

namespace zovi::machine::dos {

namespace {

// A setting of 0 means the whole arena. The sum is made in 32 bits, so one that passes FFFFh is
// still cut to kArenaEndSeg before it is narrowed.
uint16_t ArenaEnd(const DosSettings& s) {
  uint32_t end = kArenaEndSeg;
  if (s.arenaParagraphs) end = std::min<uint32_t>(end, uint32_t(kArenaSeg) + s.arenaParagraphs);
  return uint16_t(end);
}

// A block device header for BP:SI of int 24h: next pointer, attribute, strategy and
// interrupt entries, unit count.
void WriteDeviceHeader(Memory& m) {
  FarPtr at{kDosDataSeg, kDeviceHeaderOff};
  // FFFF:FFFF as the next pointer marks the last header of a chain.
  m.Write16(at, 0xFFFF);
  m.Write16(at + 2, 0xFFFF);
  m.Write16(at + 4, 0x0800);  // block device, removable media
  // The unit count follows the pointer (4 bytes), the attribute (2) and the two entry offsets (2
  // each), hence offset 10. The entry offsets are not written here.
  m.Write8(at + 10, kMaxDrives);
}

}  // namespace

Dos::Dos(Machine& machine, const DosSettings& settings)
    : machine_(machine),
      drives_(settings),
      arena_(kArenaSeg, ArenaEnd(settings)),
      dta_{kPspSeg, kDefaultDtaOff},
      break_(settings.breakChecking) {
  Memory& m = machine_.memory();
  std::vector<uint8_t> env = BuildEnvironment(environ, drives_, size_t(kEnvParagraphs) * 16);
  m.WriteBlock(FarPtr{kEnvSeg, 0}, env.data(), env.size());
  // Words are stored low byte first, so memory holds CDh 20h, the instruction itself.
  m.Write16(FarPtr{kPspSeg, 0}, 0x20CD);  // int 20h, as every PSP starts
  m.Write16(FarPtr{kPspSeg, kPspEnvOff}, kEnvSeg);
  WriteDeviceHeader(m);
  machine_.InstallInterrupt(
      0x21, [this](Regs& r) { Int21(r); }, "MS-DOS int 21h");
  // DOS's own critical-error handler, until the program puts its own in place: fail.
  defaultCritError_ = machine_.InstallInterrupt(
      0x24,
      [](Regs& r) {
        r.set_al(kActionFail);
        r.carry = false;
      },
      "MS-DOS critical-error handler");
  // The idle interrupt DOS raises while it waits; resident programs hook it.
  machine_.InstallInterrupt(
      0x28, [](Regs&) {}, "MS-DOS idle");
}

Dos::~Dos() = default;

Dos::Handler Dos::HandlerFor(uint8_t ah) {
  switch (ah) {
    case 0x02:
      return &Dos::CharOut;
    case 0x06:
      return &Dos::DirectCharIo;
    case 0x09:
      return &Dos::StringOut;
    case 0x0B:
      return &Dos::KeyStatus;
    case 0x0E:
      return &Dos::SelectDrive;
    case 0x19:
      return &Dos::CurrentDrive;
    case 0x1A:
      return &Dos::SetDta;
    case 0x25:
      return &Dos::SetVector;
    case 0x2C:
      return &Dos::GetTime;
    case 0x2F:
      return &Dos::GetDta;
    case 0x33:
      return &Dos::Break;
    case 0x35:
      return &Dos::GetVector;
    case 0x3B:
      return &Dos::ChDir;
    case 0x3C:
      return &Dos::Create;
    case 0x3D:
      return &Dos::Open;
    case 0x3E:
      return &Dos::Close;
    case 0x3F:
      return &Dos::Read;
    case 0x40:
      return &Dos::WriteHandle;
    case 0x41:
      return &Dos::Delete;
    case 0x42:
      return &Dos::Seek;
    case 0x47:
      return &Dos::GetCurDir;
    case 0x48:
      return &Dos::Allocate;
    case 0x49:
      return &Dos::FreeBlock;
    case 0x4A:
      return &Dos::Resize;
    case 0x4B:
      return &Dos::Exec;
    case 0x4C:
      return &Dos::Exit;
    case 0x4D:
      return &Dos::ReturnCode;
    case 0x4E:
      return &Dos::FindFirst;
    case 0x4F:
      return &Dos::FindNext;
    case 0x56:
      return &Dos::Rename;
    case 0x5B:
      return &Dos::CreateNew;
    case 0x62:
      return &Dos::GetPsp;
    case 0x68:
      return &Dos::Commit;
    default:
      // Int21 turns this into carry set with AX = kErrInvalidFunction.
      return nullptr;
  }
}

void Dos::Int21(Regs& regs) {
  // Copied before the handler can change a register, because an unwound call has to return with
  // the values it was entered with.
  Regs entry = regs;
  unwind_.reset();
  Handler h = HandlerFor(regs.ah());
  if (!h) {
    Fail(regs, kErrInvalidFunction);
    return;
  }
  (this->*h)(regs);
  // Overrides whatever the handler left. If the int 24h handler came back with carry set and AX =
  // 5, the program sees carry set, AX = 5 and its other registers as they were at the call.
  if (unwind_) {
    regs = entry;
    regs.carry = true;
    regs.ax = *unwind_;
    unwind_.reset();
  }
}

void Dos::Fail(Regs& r, uint16_t code) {
  r.carry = true;
  r.ax = code;
}

// Touches carry only, so a result already in AX survives.
void Dos::Succeed(Regs& r) {
  r.carry = false;
}

std::string Dos::ReadPath(FarPtr at) const {
  return machine_.memory().ReadString(at, 128);
}

void Dos::Write(const uint8_t* data, size_t n) {
  // Without an output callback the bytes are dropped.
  if (output && n) output(data, n);
}

bool Dos::RaiseCritical(int drive, uint8_t code, uint8_t area, bool write, int* retries) {
  ++criticalErrors_;
  Regs c;
  // For a write in the data area this is 38h + 3 x 2 + 1 = 3Fh.
  c.set_ah(CriticalAh(area, write));
  c.set_al(uint8_t(drive));
  c.di = code;
  c.bp = kDosDataSeg;
  c.si = kDeviceHeaderOff;
  machine_.Interrupt(0x24, c);
  // Carry is tested before AL, since AX then holds an error code and not an action. unwind_ is set
  // only after the handler has returned, so int 21h calls made inside it, which reset unwind_,
  // cannot lose the value.
  if (c.carry) {
    unwind_ = c.ax;
    return false;
  }
  switch (c.al()) {
    case kActionRetry:
      // The count belongs to the caller and has to last over all attempts at one operation: the
      // first three retry answers give true, the fourth false.
      return ++*retries <= kMaxCriticalRetries;
    case kActionAbort:
      // Throws, so control does not run on into the default case.
      EndProcess(0);
    default:
      return false;  // ignore, fail and anything unknown
  }
}

void Dos::CharOut(Regs& r) {
  uint8_t c = r.dl();
  Write(&c, 1);
  r.set_al(c);
}

void Dos::DirectCharIo(Regs& r) {
  // DL = FFh asks for input, so this function cannot print the character FFh.
  if (r.dl() == 0xFF) {
    r.set_al(0);  // console input is read through the keyboard BIOS here
    return;
  }
  CharOut(r);
}

void Dos::StringOut(Regs& r) {
  std::string text = machine_.memory().ReadString(r.ds_dx(), 0xFFFF, '$');
  Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  r.set_al('$');
}

void Dos::KeyStatus(Regs& r) {
  // With no callback set, the answer is that no key is waiting.
  r.set_al(keyWaiting && keyWaiting() ? 0xFF : 0x00);
}

void Dos::SetVector(Regs& r) {
  machine_.SetVector(r.al(), r.ds_dx());
}

void Dos::GetVector(Regs& r) {
  FarPtr v = machine_.Vector(r.al());
  r.es = v.seg;
  r.bx = v.off;
}

void Dos::Break(Regs& r) {
  if (r.al() == 0x00) {
    r.set_dl(break_ ? 1 : 0);
  } else if (r.al() == 0x01) {
    // Any nonzero DL turns checking on and is read back as 1.
    break_ = r.dl() != 0;
  } else {
    r.set_al(0xFF);
  }
}

void Dos::Exit(Regs& r) {
  EndProcess(r.al());
}

void Dos::EndProcess(uint8_t status) {
  // The process's critical-error handler ends with it: DOS takes its own back.
  machine_.SetVector(0x24, defaultCritError_);
  // The exception passes through Int21 as well, so nothing after the handler call there runs and
  // no registers are returned.
  throw ProcessExit{status};
}

void Dos::ReturnCode(Regs& r) {
  r.ax = childReturn_;  // AH 0: the child ended normally
  Succeed(r);
}

void Dos::GetPsp(Regs& r) {
  r.bx = kPspSeg;
}

void Dos::Exec(Regs& r) {
  if (r.al() != 0x00) {
    Fail(r, kErrInvalidFunction);
    return;
  }
  Resolved where;
  if (!WalkPath(r, ReadPath(r.ds_dx()), false, &where)) return;
  // A missing file and a directory get the same error.
  if (!where.entry || (where.entry->attr & kAttrDirectory)) {
    Fail(r, kErrFileNotFound);
    return;
  }
  // No DOS program can run here: the child ends at once, having done nothing.
  childReturn_ = 0;
  // Function 4Dh then reports AX = 0 through ReturnCode.
  Succeed(r);
}

}  // namespace zovi::machine::dos
