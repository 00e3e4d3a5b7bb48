// Drives and directories: 0Eh, 19h, 3Bh, 47h, and the path walk every file call uses.
#include "machine/dos/dos.h"
#include "machine/dos/dos_errors.h"
#include "machine/machine.h"

namespace zovi::machine::dos {

// Turns the outcome of WalkThrough into a DOS error, so callers need only return on false. Each
// retry repeats the whole walk, since the drive may have become ready meanwhile.
bool Dos::WalkPath(Regs& r, const std::string& path, bool parentOnly, Resolved* out,
                   DosPath* parsed) {
  std::optional<DosPath> p = drives_.Parse(path);
  if (!p) {
    Fail(r, kErrPathNotFound);
    return false;
  }
  if (parsed) *parsed = *p;
  int retries = 0;
  for (;;) {
    *out = WalkThrough(*p, parentOnly);
    if (out->status != Resolve::NotReady) break;
    if (!RaiseCritical(p->drive, kCritDriveNotReady, kAreaDirectory, false, &retries)) {
      // With unwind_ set, the handler's own error code is to reach the program, so none is set
      // over it.
      if (!unwind_) Fail(r, kErrPathNotFound);
      return false;
    }
  }
  switch (out->status) {
    case Resolve::Ok:
      return true;
    case Resolve::FileNotFound:
      Fail(r, kErrFileNotFound);
      return false;
    default:
      Fail(r, kErrPathNotFound);
      return false;
  }
}

void Dos::SelectDrive(Regs& r) {
  drives_.Select(r.dl());
  r.set_al(uint8_t(drives_.count()));
}

void Dos::CurrentDrive(Regs& r) {
  r.set_al(uint8_t(drives_.current()));
}

void Dos::ChDir(Regs& r) {
  Resolved where;
  DosPath path;
  std::string text = ReadPath(r.ds_dx());
  if (text.empty()) {
    Fail(r, kErrPathNotFound);
    return;
  }
  if (!WalkPath(r, text, false, &where, &path)) {
    // A missing last part is "file not found" to the walk, but a change of directory reports a
    // path error for it.
    if (!unwind_ && r.ax == kErrFileNotFound) r.ax = kErrPathNotFound;
    return;
  }
  // No entry means a drive's root, which is accepted. The length limit is the one GetCurDir
  // applies, so a directory it could not report never becomes current here.
  if ((where.entry && !(where.entry->attr & kAttrDirectory)) ||
      where.dosDir.size() > kMaxCurDirLength) {
    Fail(r, kErrPathNotFound);
    return;
  }
  drives_.SetCurDir(path.drive, where.dosParts, where.hostLevels);
  Succeed(r);
}

void Dos::GetCurDir(Regs& r) {
  // DL counts from 1 while drives count from 0: DL=3 is drive 2.
  int drive = r.dl() == 0 ? drives_.current() : r.dl() - 1;
  if (!drives_.Exists(drive)) {
    Fail(r, kErrInvalidDrive);
    return;
  }
  std::string text = drives_.CurDirText(drive);
  if (text.size() > kMaxCurDirLength) {
    Fail(r, kErrInvalidDrive);  // deeper than DOS can name
    return;
  }
  machine_.memory().WriteBlock(FarPtr{r.ds, r.si}, text.c_str(), text.size() + 1);
  r.ax = 0x0100;
  Succeed(r);
}

}  // namespace zovi::machine::dos
