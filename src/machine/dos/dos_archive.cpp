// Archives as read-only folders: the walk through one, members opened, read and sought in
// memory, and every write refused.
#include <algorithm>
#include <cstring>

#include "machine/dos/dos.h"
#include "machine/dos/dos_errors.h"
#include "machine/machine.h"

namespace zovi::machine::dos {

// Drives::Walk resolves the path on the host first. When it reports an archive, the parts from
// archiveDepth on are matched here against the archive's own tree, and the node reached goes into
// r.node, by which callers tell an archive place from a host one.
Resolved Dos::WalkThrough(const DosPath& path, bool parentOnly) {
  Resolved r = drives_.Walk(path, parentOnly, conv_);
  if (r.status != Resolve::Ok || r.archive.empty()) return r;
  const ArchiveNode* node = archives_.Enter(drives_.Root(path.drive), r.archive, conv_);
  size_t steps = path.parts.size() - (parentOnly && !path.parts.empty() ? 1 : 0);
  for (size_t i = r.archiveDepth; node && i < steps; ++i) {
    // The last part is judged by the whole path, not by steps, so with parentOnly no step counts
    // as last and a missing folder gives "path not found".
    bool last = i + 1 == path.parts.size();
    const ArchiveNode* child = ArchiveChild(*node, path.parts[i]);
    if (!child || (!last && child->member >= 0)) {
      node = nullptr;
      r.status = last ? Resolve::FileNotFound : Resolve::PathNotFound;
      break;
    }
    r.dosParts.push_back(child->entry.dosName);
    r.hostLevels.push_back(r.archive);
    r.entry = child->entry;
    node = child;
  }
  if (!node) {
    // The loop sets its own status, so Ok here means the archive itself could not be entered.
    if (r.status == Resolve::Ok) r.status = Resolve::PathNotFound;
    return r;
  }
  r.node = node;
  r.dosDir.clear();
  for (const auto& p : r.dosParts) r.dosDir += (r.dosDir.empty() ? "" : "\\") + p;
  return r;
}

bool Dos::RefuseArchiveWrite(Regs& r, int drive) {
  int retries = 0;
  while (RaiseCritical(drive, kCritWriteProtect, kAreaDirectory, true, &retries)) {
  }
  // When unwind_ is set the handler has failed the call itself, and its error must stand.
  if (!unwind_) Fail(r, kErrAccessDenied);
  return false;
}

void Dos::OpenMember(Regs& r, const Resolved& where, uint8_t access, int drive) {
  if (access != 0) {
    RefuseArchiveWrite(r, drive);
    return;
  }
  if (!files_.HasFree()) {
    Fail(r, kErrTooManyOpenFiles);
    return;
  }
  OpenFile f;
  f.drive = drive;
  f.hostPath = where.archive;
  if (archives_.Read(*where.node, &f.data) != MemberOpen::Ok) {
    Fail(r, kErrDataError);
    return;
  }
  r.ax = uint16_t(files_.Add(f));
  Succeed(r);
}

void Dos::ReadMember(Regs& r, OpenFile& f) {
  size_t size = f.data->size();
  // A seek may leave the position past the end; the test keeps the subtraction from wrapping. With
  // 100 bytes, position 90 and CX 20 give 10, position 120 gives 0.
  size_t n = f.position < size ? std::min<size_t>(r.cx, size - f.position) : 0;
  if (n > 0) machine_.memory().WriteBlock(r.ds_dx(), f.data->data() + f.position, n);
  f.position += uint32_t(n);
  r.ax = uint16_t(n);
  Succeed(r);
}

void Dos::SeekMember(Regs& r, OpenFile& f) {
  int64_t base = r.al() == 0 ? 0 : r.al() == 1 ? int64_t(f.position) : int64_t(f.data->size());
  // CX:DX is signed: FFFFh:FFF6h is -10, which from the end of a 100-byte member gives 90.
  int64_t at = base + int32_t(uint32_t(r.cx) << 16 | r.dx);
  if (at < 0 || at > int64_t(UINT32_MAX)) {
    Fail(r, kErrInvalidFunction);
    return;
  }
  f.position = uint32_t(at);
  r.ax = uint16_t(at);
  r.dx = uint16_t(uint64_t(at) >> 16);
  Succeed(r);
}

}  // namespace zovi::machine::dos
