// Directory searches: 1Ah, 2Fh, 4Eh, 4Fh.
#include "machine/archive/archive_kind.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_errors.h"
#include "machine/machine.h"

namespace zovi::machine::dos {

namespace {

// "." and "..", which DOS returns first in every directory but the root.
void AddDotEntries(std::vector<HostEntry>* entries) {
  HostEntry dot;
  dot.attr = kAttrDirectory;
  dot.hostName = dot.dosName = ".";
  HostEntry dotdot = dot;
  dotdot.hostName = dotdot.dosName = "..";
  // Placed at the front, the two pass through the same mask and pattern tests as the other
  // entries.
  entries->insert(entries->begin(), {dot, dotdot});
}

// The archives among the files the search may find are folders; only they are looked into.
void MarkArchives(const std::string& root, const std::string& dir, const std::string& pattern,
                  std::vector<HostEntry>* entries) {
  const std::string prefix = dir == "/" ? dir : dir + "/";
  for (HostEntry& e : *entries) {
    if ((e.attr & kAttrDirectory) || !archive::MayBeArchive(e.hostName, e.size)) continue;
    if (MatchesPattern(e.dosName, pattern)) MarkArchive(root, prefix + e.hostName, &e);
  }
}

}  // namespace

void Dos::SetDta(Regs& r) {
  // Only the address is kept. FindNext reads its search from whatever DTA is set at that time, so
  // a program can switch between searches by switching DTAs.
  dta_ = r.ds_dx();
}

void Dos::GetDta(Regs& r) {
  r.es = dta_.seg;
  r.bx = dta_.off;
}

// The last part of the path is the pattern and the rest the directory. The listing is taken once
// into a slot and FindNext goes on through that copy, so later changes to the directory do not
// show in a running search.
void Dos::FindFirst(Regs& r) {
  std::optional<DosPath> whole = drives_.Parse(ReadPath(r.ds_dx()));
  if (!whole || whole->parts.empty()) {
    Fail(r, kErrPathNotFound);
    return;
  }
  DosPath dir = *whole;
  std::string pattern = dir.parts.back();
  dir.parts.pop_back();
  Resolved where;
  int retries = 0;
  for (;;) {
    where = WalkThrough(dir, false);
    if (where.status != Resolve::NotReady) break;
    if (!RaiseCritical(dir.drive, kCritDriveNotReady, kAreaDirectory, false, &retries)) {
      // A drive that stays not ready ends the search with "no more files", where WalkPath would
      // answer "path not found".
      if (!unwind_) Fail(r, kErrNoMoreFiles);
      return;
    }
  }
  uint16_t slot = finds_.Take();
  FindSlot& s = finds_.At(slot);
  s.pattern = pattern;
  s.mask = r.cl();
  if (where.status != Resolve::Ok) {
    Fail(r, kErrPathNotFound);
    return;
  }
  if (where.node) {
    s.entries = ListArchiveFolder(*where.node);
  } else if (ListHostDirectory(where.hostPath, drives_.Root(dir.drive), conv_, &s.entries)) {
    MarkArchives(drives_.Root(dir.drive), where.hostPath, pattern, &s.entries);
  } else {
    Fail(r, kErrPathNotFound);
    return;
  }
  // With the pattern taken off, no parts left means the drive's root.
  if (!dir.parts.empty()) AddDotEntries(&s.entries);
  Memory& m = machine_.memory();
  m.Write8(dta_ + kDtaDrive, uint8_t(dir.drive));
  m.Write16(dta_ + kDtaSlot, slot);
  // This must be written before NextMatch runs, which reads it back from the DTA to check that the
  // slot still belongs to this search.
  m.Write16(dta_ + kDtaGeneration, s.generation);
  m.Write8(dta_ + kDtaMask, s.mask);
  if (!NextMatch(r, slot, 0)) Fail(r, kErrNoMoreFiles);
}

void Dos::FindNext(Regs& r) {
  Memory& m = machine_.memory();
  uint16_t slot = m.Read16(dta_ + kDtaSlot);
  // The position is kept as two words, low one first: 0005h and 0001h make 65541.
  uint32_t position = m.Read16(dta_ + kDtaPosition) | uint32_t(m.Read16(dta_ + kDtaPosition + 2))
                                                          << 16;
  if (!NextMatch(r, slot, position)) Fail(r, kErrNoMoreFiles);
}

// Fills the DTA with the first match from position on. On false it sets no error; both callers
// answer "no more files".
bool Dos::NextMatch(Regs& r, uint32_t slot, uint32_t position) {
  Memory& m = machine_.memory();
  FindSlot* s = finds_.Get(uint16_t(slot), m.Read16(dta_ + kDtaGeneration));
  if (!s) return false;
  for (uint32_t i = position; i < s->entries.size(); ++i) {
    const HostEntry& e = s->entries[i];
    if (!AttributeMatches(e.attr, s->mask) || !MatchesPattern(e.dosName, s->pattern)) continue;
    // The index after the match is stored, so a match at 4 stores 5 and the next call does not
    // find it again.
    m.Write16(dta_ + kDtaPosition, uint16_t(i + 1));
    m.Write16(dta_ + kDtaPosition + 2, uint16_t((i + 1) >> 16));
    m.Write8(dta_ + kDtaAttr, e.attr);
    m.Write16(dta_ + kDtaTime, e.time);
    m.Write16(dta_ + kDtaDate, e.date);
    m.Write16(dta_ + kDtaSize, uint16_t(e.size));
    m.Write16(dta_ + kDtaSize + 2, uint16_t(e.size >> 16));
    // Twelve characters hold an 8.3 name with its dot, and the thirteenth byte stays zero. Writing
    // all 13 also clears what a longer earlier name left behind.
    char name[13] = {};
    e.dosName.copy(name, 12);
    m.WriteBlock(dta_ + kDtaName, name, sizeof name);
    r.ax = 0;
    Succeed(r);
    return true;
  }
  return false;
}

}  // namespace zovi::machine::dos
