// File handles: 3Ch create, 5Bh create new, 3Dh open, 3Eh close, 3Fh read, 40h write, 42h seek.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/dos/dos_errors.h"
#include "machine/dos/inside_drive.h"
#include "machine/machine.h"

namespace zovi::machine::dos {

namespace {

// Refusals by the host that stand for a write-protected disk: a read-only file system or missing
// rights.
bool IsWriteProtectErrno(int e) {
  return e == EROFS || e == EACCES || e == EPERM;
}
// A used-up quota and the file size limit count as a full disk too, since no more bytes can be
// stored.
bool IsDiskFullErrno(int e) {
  return e == ENOSPC || e == EDQUOT || e == EFBIG;
}

}  // namespace

bool Dos::OpenHost(Regs& r, const Resolved& where, int flags, uint8_t access, int drive) {
  if (!files_.HasFree()) {
    Fail(r, kErrTooManyOpenFiles);
    return false;
  }
  bool writing = access != 0;
  size_t slash = where.hostPath.rfind('/');
  std::string dir(slash == 0 || slash == std::string::npos
                      ? std::string_view("/")
                      : std::string_view(where.hostPath).substr(0, slash));
  int retries = 0;
  for (;;) {
    int fd = -1;
    int err = 0;
    // A write into a read-only directory is a write-protected disk to DOS.
    if (writing && IsReadOnlyDirectory(dir)) {
      err = EROFS;
    } else {
      // Reached again from the drive's root: a link that leads out of it is "access denied".
      fd = OpenInside(drives_.Root(drive), where.hostPath, flags);
      err = fd < 0 ? errno : 0;
    }
    if (fd >= 0) {
      OpenFile f;
      f.fd = fd;
      f.drive = drive;
      f.access = access;
      f.hostPath = where.hostPath;
      r.ax = uint16_t(files_.Add(f));
      Succeed(r);
      return true;
    }
    if (err == ENOENT) {
      Fail(r, kErrFileNotFound);
      return false;
    }
    if (err == EEXIST) {  // create new: something of that host name, perhaps unlisted
      Fail(r, kErrFileExists);
      return false;
    }
    uint8_t code = IsDiskFullErrno(err) ? kCritWriteFault : kCritWriteProtect;
    if (!writing || !(IsWriteProtectErrno(err) || IsDiskFullErrno(err))) {
      Fail(r, kErrAccessDenied);
      return false;
    }
    if (!RaiseCritical(drive, code, kAreaDirectory, true, &retries)) {
      if (!unwind_) Fail(r, kErrAccessDenied);
      return false;
    }
  }
}

void Dos::Create(Regs& r) {
  Resolved file;
  int drive = 0;
  // Names that are not 8.3, directories and read-only files are refused here, before O_TRUNC could
  // touch an existing file. Only hostPath is filled in, which is all OpenHost uses.
  if (!NewNamePlace(r, ReadPath(r.ds_dx()), &file.hostPath, &drive)) return;
  OpenHost(r, file, O_RDWR | O_CREAT | O_TRUNC, 2, drive);
}

void Dos::CreateNew(Regs& r) {
  Resolved file;
  int drive = 0;
  if (!NewNamePlace(r, ReadPath(r.ds_dx()), &file.hostPath, &drive, true)) return;
  // O_EXCL with O_NOFOLLOW: a name planted on the host since the listing, a link above all,
  // is never opened; it is "file exists".
  OpenHost(r, file, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 2, drive);
}

void Dos::Open(Regs& r) {
  const std::string text = ReadPath(r.ds_dx());
  OpenPath(r, text);
  if (r.carry && !unwind_ && openFailed) openFailed(text);
}

void Dos::OpenPath(Regs& r, const std::string& text) {
  uint8_t access = r.al() & 0x07;
  if (access > 2) {
    Fail(r, kErrInvalidAccess);
    return;
  }
  Resolved where;
  DosPath path;
  if (!WalkPath(r, text, false, &where, &path)) return;
  if (!where.entry || (where.entry->attr & kAttrDirectory) ||
      (access != 0 && (where.entry->attr & kAttrReadOnly))) {
    Fail(r, kErrAccessDenied);
    return;
  }
  static constexpr int kFlags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (where.node) {
    OpenMember(r, where, access, path.drive);
  } else {
    OpenHost(r, where, kFlags[access], access, path.drive);
  }
  if (!r.carry && opened) opened(where.entry->dosName, where.hostPath);
}

void Dos::Close(Regs& r) {
  if (r.bx < kFirstFileHandle && r.bx < kMaxHandles) {
    Succeed(r);  // the standard devices stay open
    return;
  }
  if (!files_.Close(r.bx)) {
    Fail(r, kErrInvalidHandle);
    return;
  }
  Succeed(r);
}

void Dos::Read(Regs& r) {
  if (r.bx < kFirstFileHandle) {
    r.ax = 0;  // no console input through DOS handles here
    Succeed(r);
    return;
  }
  OpenFile* f = files_.Get(r.bx);
  if (!f) {
    Fail(r, kErrInvalidHandle);
    return;
  }
  if (f->access == 1) {
    Fail(r, kErrAccessDenied);
    return;
  }
  if (f->data) {
    ReadMember(r, *f);
    return;
  }
  std::vector<uint8_t> buf(r.cx);
  size_t got = 0;
  while (got < buf.size()) {
    ssize_t n = ::read(f->fd, buf.data() + got, buf.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(r, kErrAccessDenied);
      return;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  machine_.memory().WriteBlock(r.ds_dx(), buf.data(), got);
  r.ax = uint16_t(got);
  Succeed(r);
}

void Dos::WriteHandle(Regs& r) {
  // The bytes are copied out once, so a retry writes the same data even if the int 24h handler
  // changes the program's memory.
  std::vector<uint8_t> buf(r.cx);
  machine_.memory().ReadBlock(r.ds_dx(), buf.data(), buf.size());
  if (r.bx < kFirstFileHandle) {
    if (r.bx <= 2) Write(buf.data(), buf.size());  // CON; AUX and PRN take it all unseen
    r.ax = r.cx;
    Succeed(r);
    return;
  }
  OpenFile* f = files_.Get(r.bx);
  if (!f) {
    Fail(r, kErrInvalidHandle);
    return;
  }
  if (f->access == 0) {
    Fail(r, kErrAccessDenied);
    return;
  }
  if (buf.empty()) {
    // A write of no bytes sets the file's end at the present position.
    off_t at = ::lseek(f->fd, 0, SEEK_CUR);
    // At position 100 a file of 300 bytes keeps its first 100; a position past the end makes the
    // file longer.
    if (at < 0 || ::ftruncate(f->fd, at) != 0) {
      Fail(r, kErrAccessDenied);
      return;
    }
    r.ax = 0;
    Succeed(r);
    return;
  }
  size_t done = 0;
  int retries = 0;
  // Each pass goes on from `done`, so bytes already taken are not written twice after a short
  // write or a retry.
  while (done < buf.size()) {
    ssize_t n = ::write(f->fd, buf.data() + done, buf.size() - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing and reports no error is treated as a full disk; otherwise the
    // loop could repeat it without end.
    int err = n < 0 ? errno : ENOSPC;
    if (!IsDiskFullErrno(err)) {
      Fail(r, kErrAccessDenied);
      return;
    }
    // The retries are counted over the whole call, not afresh for each part written.
    if (!RaiseCritical(f->drive, kCritWriteFault, kAreaData, true, &retries)) {
      if (unwind_) return;
      break;  // what reached the disk is reported; the caller sees the short count
    }
  }
  // Carry is clear even when the disk filled up: if 600 of 1000 bytes fit, the program gets AX =
  // 600.
  r.ax = uint16_t(done);
  Succeed(r);
}

void Dos::Seek(Regs& r) {
  OpenFile* f = files_.Get(r.bx);
  if (!f) {
    Fail(r, kErrInvalidHandle);
    return;
  }
  static constexpr int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (r.al() > 2) {
    Fail(r, kErrInvalidFunction);
    return;
  }
  if (f->data) {
    SeekMember(r, *f);
    return;
  }
  int32_t offset = int32_t(uint32_t(r.cx) << 16 | r.dx);
  off_t at = ::lseek(f->fd, off_t(offset), kWhence[r.al()]);
  if (at < 0) {
    Fail(r, kErrInvalidFunction);
    return;
  }
  r.ax = uint16_t(at);
  r.dx = uint16_t(uint64_t(at) >> 16);
  Succeed(r);
}

}  // namespace zovi::machine::dos
